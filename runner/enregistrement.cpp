/*
 * Converts a run's record to and from the JSON that scripts read, along with the helpers that
 * record needs: dates in ISO 8601 with their offset, base 64 for bytes that are not valid UTF-8,
 * and the outcome of a run. EnregistrementEnJson writes every key that EnregistrementDepuisJson
 * then requires. It adds "line_base64", "original_base64" and "trash_path_base64" only for texts
 * that are not valid UTF-8, and "trashed" only when a task has files in the trash. Reading is
 * strict: one missing key, one key of the wrong type or one out-of-range number rejects the whole
 * record. Where a base 64 key is present, its exact bytes replace the text read from the plain
 * key.
 */
#include "runner/enregistrement.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "runner/json.h"

namespace quernel {

namespace {

// Days from 1970-01-01 to the civil date, proleptic Gregorian (H. Hinnant's days_from_civil).
std::int64_t JoursDepuisEpoque(std::int64_t annee, int mois, int jour) {
  // Counts years from March, so January and February belong to the previous year and a leap day
  // falls last. For 1970-01-01: annee 1969, ere 4, an 369, jourAn 306, jourEre 135080, and
  // 4*146097 + 135080 - 719468 = 0.
  annee -= mois <= 2 ? 1 : 0;
  // Floors the division for negative years, so each era is a full 400-year block.
  const std::int64_t ere = (annee >= 0 ? annee : annee - 399) / 400;
  const std::int64_t an = annee - ere * 400;
  // Months count from March (March 0, February 11); (153*m+2)/5 gives the days before that month,
  // e.g. 31 for April.
  const std::int64_t jourAn = (153 * (mois + (mois > 2 ? -3 : 9)) + 2) / 5 + jour - 1;
  const std::int64_t jourEre = an * 365 + an / 4 - an / 100 + jourAn;
  return ere * 146097 + jourEre - 719468;
}

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool Bissextile(int annee) { return (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0; }

int JoursDuMois(int annee, int mois) {
  static constexpr int kJours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `mois` must be in 1..12; LisDateIso8601 checks the month before calling.
  return mois == 2 && Bissextile(annee) ? 29 : kJours[mois - 1];
}

// The digits of `texte` at `debut`, `n` of them; -1 when one is no digit.
int Chiffres(std::string_view texte, std::size_t debut, std::size_t n) {
  // `texte` must hold debut + n characters; LisDateIso8601 checks the length before any call, and
  // n is at most 4, so `v` fits in an int.
  int v = 0;
  for (std::size_t i = debut; i < debut + n; ++i) {
    if (texte[i] < '0' || texte[i] > '9') return -1;
    v = v * 10 + (texte[i] - '0');
  }
  return v;
}

ValeurJson TableauDeTextes(const std::vector<std::string>& textes) {
  ValeurJson t = ValeurJson::Tableau();
  for (const std::string& s : textes) t.Ajoute(ValeurJson::Texte(s));
  return t;
}

// Appends to `textes`: an absent key or any element that is not a text gives false, and the caller
// then drops the whole record.
bool LisTextes(const ValeurJson* v, std::vector<std::string>& textes) {
  if (v == nullptr || v->type() != ValeurJson::Type::Tableau) return false;
  for (const ValeurJson& e : v->elements()) {
    if (e.type() != ValeurJson::Type::Texte) return false;
    textes.push_back(e.texte());
  }
  return true;
}

bool LisTexte(const ValeurJson& o, std::string_view nom, std::string& texte) {
  const ValeurJson* v = o.Membre(nom);
  if (v == nullptr || v->type() != ValeurJson::Type::Texte) return false;
  texte = v->texte();
  return true;
}

// A count or a number of the record: a whole number from `min`.
template <typename T>
bool LisEntier(const ValeurJson& o, std::string_view nom, T& n, std::int64_t min) {
  // EnEntier's value must lie between `min` and the largest T; a task number of 0 fails (min 1),
  // and so does an exit status above INT_MAX.
  const ValeurJson* v = o.Membre(nom);
  const std::optional<std::int64_t> e = v != nullptr ? v->EnEntier() : std::nullopt;
  if (!e || *e < min || *e > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
    return false;
  }
  n = static_cast<T>(*e);
  return true;
}

// The key `nom`, when present, gives the exact bytes of `texte` in base 64.
bool LisOctets(const ValeurJson& o, std::string_view nom, std::string& texte) {
  const ValeurJson* b = o.Membre(nom);
  // An absent key is accepted and leaves `texte` as the plain key gave it.
  if (b == nullptr) return true;
  if (b->type() != ValeurJson::Type::Texte) return false;
  std::optional<std::string> octets = DepuisBase64(b->texte());
  if (!octets) return false;
  texte = std::move(*octets);
  return true;
}

bool LisTache(const ValeurJson& o, TacheExecutee& t) {
  if (o.type() != ValeurJson::Type::Objet) return false;
  if (!LisEntier(o, "number", t.numero, 1) || !LisTexte(o, "line", t.ligne) ||
      !LisTexte(o, "kind", t.genre) || !LisEntier(o, "copied", t.copies, 0) ||
      !LisEntier(o, "deleted", t.supprimes, 0) || !LisEntier(o, "failed", t.echecs, 0) ||
      !LisTextes(o.Membre("errors"), t.erreurs)) {
    return false;
  }
  // Runs after LisTexte, so the exact bytes overwrite the line whose invalid bytes were written as
  // U+FFFD.
  if (!LisOctets(o, "line_base64", t.ligne)) return false;
  // An absent "trashed" leaves `corbeille` empty, the same as the writer omitting it for an empty
  // list.
  if (const ValeurJson* c = o.Membre("trashed")) {
    if (c->type() != ValeurJson::Type::Tableau) return false;
    for (const ValeurJson& j : c->elements()) {
      FichierCorbeille f;
      if (j.type() != ValeurJson::Type::Objet || !LisTexte(j, "original", f.original) ||
          !LisTexte(j, "trash_path", f.chemin) || !LisTexte(j, "trash", f.corbeille) ||
          !LisOctets(j, "original_base64", f.original) ||
          !LisOctets(j, "trash_path_base64", f.chemin)) {
        return false;
      }
      t.corbeille.push_back(std::move(f));
    }
  }
  return true;
}

// A text's exact bytes, written beside it in base 64 where it is not valid UTF-8.
void AjouteTexte(ValeurJson& j, const char* nom, const std::string& texte) {
  // The extra key is the name plus "_base64", e.g. "trash_path_base64", which LisTache reads back.
  j.Ajoute(nom, ValeurJson::Texte(texte));
  if (!EstUtf8Valide(texte)) {
    j.Ajoute(std::string(nom) + "_base64", ValeurJson::Texte(EnBase64(texte)));
  }
}

}  // namespace

IssueExecution IssueDe(const EnregistrementExecution& e) {
  // The checks run in order. Stopped wins over everything, then exit status 2. A task with error
  // lines but no failed file returns at once, even after a task that did have failed files. Exit
  // status 1 only counts when no task has failed files.
  if (e.arretee) return IssueExecution::Arretee;
  if (e.codeSortie == 2) return IssueExecution::TacheEchouee;
  bool fichiers = false;
  for (const TacheExecutee& t : e.taches) {
    if (t.echecs > 0) {
      fichiers = true;
    } else if (!t.erreurs.empty()) {
      return IssueExecution::TacheEchouee;
    }
  }
  if (fichiers) return IssueExecution::FichiersEnEchec;
  if (e.codeSortie == 1) return IssueExecution::TacheEchouee;
  return IssueExecution::ToutReussi;
}

std::string TexteIssue(IssueExecution issue) {
  switch (issue) {
    case IssueExecution::ToutReussi:
      return "tout a réussi";
    case IssueExecution::FichiersEnEchec:
      return "des fichiers ont échoué";
    case IssueExecution::TacheEchouee:
      return "une tâche a échoué";
    case IssueExecution::Arretee:
      return "arrêtée";
  }
  // Reached only for a value outside the four enumerators.
  return "";
}

std::string DateEnClair(std::int64_t secondes) {
  const platform::LocalDateTime l = platform::ToLocal(secondes);
  // 64 bytes hold the longest text the format can give.
  char texte[64];
  (void)std::snprintf(texte, sizeof texte, "le %02d/%02d/%04d à %02d:%02d", l.day, l.month, l.year,
                      l.hour, l.minute);
  return texte;
}

std::string DateIso8601(std::int64_t secondes) {
  const platform::LocalDateTime l = platform::ToLocal(secondes);
  // The local wall-clock time counted as if it were UTC; its distance from the real instant is the
  // offset. For an instant of 01:30 UTC shown as 02:30 locally, local - secondes = 3600 and
  // decalage = 60.
  const std::int64_t local = JoursDepuisEpoque(l.year, l.month, l.day) * 86400 +
                             std::int64_t{l.hour} * 3600 + std::int64_t{l.minute} * 60 + l.second;
  // The offset in whole minutes: the local time of a zone whose offset has seconds (mean solar
  // time, before 1900) is written to the minute.
  const std::int64_t decalage = (local - secondes) / 60;
  // The division truncates toward zero, so a negative offset keeps its sign; its absolute value
  // gives hours and minutes, e.g. -330 gives "-05:30".
  const std::int64_t absolu = decalage < 0 ? -decalage : decalage;
  char texte[64];
  (void)std::snprintf(texte, sizeof texte, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", l.year,
                      l.month, l.day, l.hour, l.minute, l.second, decalage < 0 ? '-' : '+',
                      static_cast<int>(absolu / 60), static_cast<int>(absolu % 60));
  return texte;
}

std::optional<std::int64_t> LisDateIso8601(std::string_view t) {
  // YYYY-MM-DDTHH:MM:SS then Z or ±HH:MM
  if (t.size() != 20 && t.size() != 25) return std::nullopt;
  if (t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':') {
    return std::nullopt;
  }
  const int annee = Chiffres(t, 0, 4);
  const int mois = Chiffres(t, 5, 2);
  const int jour = Chiffres(t, 8, 2);
  const int heure = Chiffres(t, 11, 2);
  const int minute = Chiffres(t, 14, 2);
  const int seconde = Chiffres(t, 17, 2);
  // A non-digit shows up as -1 here. A second of 60 is accepted and counts the same as second 00
  // of the next minute.
  if (annee < 0 || mois < 1 || mois > 12 || jour < 1 || heure < 0 || heure > 23 || minute < 0 ||
      minute > 59 || seconde < 0 || seconde > 60) {
    return std::nullopt;
  }
  // 2023-02-29 is refused; 2024-02-29 is accepted.
  if (jour > JoursDuMois(annee, mois)) return std::nullopt;
  std::int64_t decalage = 0;
  if (t.size() == 20) {
    if (t[19] != 'Z') return std::nullopt;
  } else {
    if ((t[19] != '+' && t[19] != '-') || t[22] != ':') return std::nullopt;
    const int h = Chiffres(t, 20, 2);
    const int m = Chiffres(t, 23, 2);
    if (h < 0 || h > 23 || m < 0 || m > 59) return std::nullopt;
    // The offset is subtracted at the end: 02:30 at "+01:00" gives the instant of 01:30 UTC.
    decalage = std::int64_t{h * 60 + m} * 60;
    if (t[19] == '-') decalage = -decalage;
  }
  return JoursDepuisEpoque(annee, mois, jour) * 86400 + std::int64_t{heure} * 3600 +
         std::int64_t{minute} * 60 + seconde - decalage;
}

std::string EnregistrementEnJson(const EnregistrementExecution& e) {
  ValeurJson o = ValeurJson::Objet();
  o.Ajoute("started", ValeurJson::Texte(DateIso8601(e.debut)));
  o.Ajoute("ended", ValeurJson::Texte(DateIso8601(e.fin)));
  o.Ajoute("task_files", TableauDeTextes(e.fichiers));
  o.Ajoute("favorites", TableauDeTextes(e.favorites));
  o.Ajoute("exit_status", ValeurJson::Entier(e.codeSortie));
  o.Ajoute("stopped", ValeurJson::Booleen(e.arretee));
  // Ajoute returns a reference to the array inside `o`, and the tasks are appended to it in place.
  ValeurJson& taches = o.Ajoute("tasks", ValeurJson::Tableau());
  for (const TacheExecutee& t : e.taches) {
    ValeurJson& j = taches.Ajoute(ValeurJson::Objet());
    j.Ajoute("number", ValeurJson::Entier(t.numero));
    j.Ajoute("line", ValeurJson::Texte(t.ligne));
    // The writer turns invalid bytes into U+FFFD; the line's own bytes are kept here.
    if (!EstUtf8Valide(t.ligne)) j.Ajoute("line_base64", ValeurJson::Texte(EnBase64(t.ligne)));
    j.Ajoute("kind", ValeurJson::Texte(t.genre));
    j.Ajoute("copied", ValeurJson::Entier(t.copies));
    j.Ajoute("deleted", ValeurJson::Entier(t.supprimes));
    j.Ajoute("failed", ValeurJson::Entier(t.echecs));
    j.Ajoute("errors", TableauDeTextes(t.erreurs));
    if (!t.corbeille.empty()) {
      ValeurJson& c = j.Ajoute("trashed", ValeurJson::Tableau());
      for (const FichierCorbeille& f : t.corbeille) {
        ValeurJson& k = c.Ajoute(ValeurJson::Objet());
        AjouteTexte(k, "original", f.original);
        AjouteTexte(k, "trash_path", f.chemin);
        k.Ajoute("trash", ValeurJson::Texte(f.corbeille));
      }
    }
  }
  return EcrisJson(o);
}

std::optional<EnregistrementExecution> EnregistrementDepuisJson(std::string_view texte) {
  const std::optional<ValeurJson> v = LisJson(texte);
  // Anything but a JSON object (an array, a number, an unreadable text) is no record.
  if (!v || v->type() != ValeurJson::Type::Objet) return std::nullopt;
  EnregistrementExecution e;
  std::string debut;
  std::string fin;
  if (!LisTexte(*v, "started", debut) || !LisTexte(*v, "ended", fin)) return std::nullopt;
  const std::optional<std::int64_t> d = LisDateIso8601(debut);
  const std::optional<std::int64_t> f = LisDateIso8601(fin);
  if (!d || !f) return std::nullopt;
  e.debut = *d;
  e.fin = *f;
  // The task files and favourites must both be arrays of texts, even when empty; the exit status
  // must be a non-negative int.
  if (!LisTextes(v->Membre("task_files"), e.fichiers) ||
      !LisTextes(v->Membre("favorites"), e.favorites) ||
      !LisEntier(*v, "exit_status", e.codeSortie, 0)) {
    return std::nullopt;
  }
  const ValeurJson* arretee = v->Membre("stopped");
  if (arretee == nullptr || arretee->type() != ValeurJson::Type::Booleen) return std::nullopt;
  e.arretee = arretee->booleen();
  const ValeurJson* taches = v->Membre("tasks");
  if (taches == nullptr || taches->type() != ValeurJson::Type::Tableau) return std::nullopt;
  // One malformed task rejects the whole record, not only that task.
  for (const ValeurJson& j : taches->elements()) {
    TacheExecutee t;
    if (!LisTache(j, t)) return std::nullopt;
    e.taches.push_back(std::move(t));
  }
  return e;
}

namespace {
constexpr std::string_view kAlphabet64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

std::string EnBase64(std::string_view octets) {
  std::string r;
  // Every 3 bytes, with the last group rounded up, become 4 characters: 4 bytes take 8.
  r.reserve((octets.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= octets.size(); i += 3) {
    const std::uint32_t n = (static_cast<unsigned char>(octets[i]) << 16) |
                            (static_cast<unsigned char>(octets[i + 1]) << 8) |
                            static_cast<unsigned char>(octets[i + 2]);
    r += kAlphabet64[(n >> 18) & 63];
    r += kAlphabet64[(n >> 12) & 63];
    r += kAlphabet64[(n >> 6) & 63];
    r += kAlphabet64[n & 63];
  }
  const std::size_t reste = octets.size() - i;
  if (reste > 0) {
    // One or two bytes remain: "M" ends as "TQ==" and "Ma" as "TWE=".
    std::uint32_t n = static_cast<unsigned char>(octets[i]) << 16;
    if (reste == 2) n |= static_cast<unsigned char>(octets[i + 1]) << 8;
    r += kAlphabet64[(n >> 18) & 63];
    r += kAlphabet64[(n >> 12) & 63];
    r += reste == 2 ? kAlphabet64[(n >> 6) & 63] : '=';
    r += '=';
  }
  return r;
}

std::optional<std::string> DepuisBase64(std::string_view texte) {
  // The length must be a multiple of 4; an empty text gives empty bytes.
  if (texte.size() % 4 != 0) return std::nullopt;
  std::string r;
  r.reserve(texte.size() / 4 * 3);
  for (std::size_t i = 0; i < texte.size(); i += 4) {
    const bool dernier = i + 4 == texte.size();
    std::uint32_t n = 0;
    int pleins = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = texte[i + k];
      if (c == '=') {
        // Padding only at the very end, for the last one or two places.
        if (!dernier || k < 2) return std::nullopt;
        // Shifting at each padding character keeps the bytes at bits 23..0 as for a full group.
        n <<= 6;
        continue;
      }
      // `pleins` lags behind k only once an "=" has been seen, so "AB=C" is refused.
      if (pleins != static_cast<int>(k)) return std::nullopt;  // a digit after padding
      const std::size_t v = kAlphabet64.find(c);
      if (v == std::string_view::npos) return std::nullopt;
      n = (n << 6) | static_cast<std::uint32_t>(v);
      ++pleins;
    }
    // Two digits give one byte, three give two, four give three.
    r += static_cast<char>((n >> 16) & 0xFF);
    if (pleins >= 3) r += static_cast<char>((n >> 8) & 0xFF);
    if (pleins == 4) r += static_cast<char>(n & 0xFF);
    // The unused bits of the last digit are zero in the canonical form: one text per content.
    if ((pleins == 2 && (n & 0xFFFF) != 0) || (pleins == 3 && (n & 0xFF) != 0)) {
      return std::nullopt;
    }
  }
  return r;
}

}  // namespace quernel
