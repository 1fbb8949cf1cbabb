// The record of a run: its JSON text, read back, and the outcome it tells. The tests run in Paris
// time (CET, CEST in summer), as tests/CMakeLists.txt sets it.
#include "runner/enregistrement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner/json.h"

namespace quernel {
namespace {

using namespace std::string_literals;

// At offset +01:00 this instant reads 02:30:00 local, the start the JSON text below expects.
constexpr std::int64_t k14Mars0130Utc = 1741915800;  // 2025-03-14 01:30:00 UTC, a Friday
// One hour later, k26Octobre0030Utc + 3600, reads 02:30 again but with offset +01:00, so only the
// offset tells the two instants apart.
constexpr std::int64_t k26Octobre0030Utc =
    1761438600;  // 02:30 CEST, half an hour before the change

// Builds a record with one task file, one favourite, exit status 1 and two tasks. The copy task's
// failed count of 2 matches its two error lines. The Exec task keeps its default counts and no
// errors, which the JSON text shows as 0 and [].
EnregistrementExecution Exemple() {
  EnregistrementExecution e;
  e.debut = k14Mars0130Utc;
  e.fin = k14Mars0130Utc + 75;
  e.fichiers = {"/home/léa/Tâches/photos.txt"};
  e.favorites = {"sauvegarde.txt"};
  e.codeSortie = 1;
  e.arretee = false;
  TacheExecutee copie;
  copie.numero = 1;
  copie.ligne =
      "CopieDossier|/home/léa/Photos|/mnt/sauvegarde|*|Inclure les sous-dossiers||TousAges";
  copie.genre = "CopieDossier";
  copie.copies = 120;
  copie.echecs = 2;
  copie.erreurs = {"ERREUR CopyFile( \"/home/léa/Photos/a.jpg\", \"/mnt/sauvegarde/a.jpg\" ).",
                   "ERREUR CopyFile( \"/home/léa/Photos/b.jpg\", \"/mnt/sauvegarde/b.jpg\" )."};
  TacheExecutee exec;
  exec.numero = 3;
  exec.ligne = "Exec|/usr/bin/true|";
  exec.genre = "Exec";
  e.taches = {copie, exec};
  return e;
}

// What scripts read: the keys of the record in this order, the dates with their offset.
TEST(EnregistrementTest, JsonTextOfARecord) {
  // The text is compared byte for byte, so the key order, the two-space indentation, the final
  // newline and the dates are all part of the format. The dates are local time with their offset:
  // 01:30 UTC is written as 02:30:00+01:00, and 75 seconds later as 02:31:15+01:00.
  EXPECT_EQ(EnregistrementEnJson(Exemple()),
            "{\n"
            "  \"started\": \"2025-03-14T02:30:00+01:00\",\n"
            "  \"ended\": \"2025-03-14T02:31:15+01:00\",\n"
            "  \"task_files\": [\n"
            "    \"/home/léa/Tâches/photos.txt\"\n"
            "  ],\n"
            "  \"favorites\": [\n"
            "    \"sauvegarde.txt\"\n"
            "  ],\n"
            "  \"exit_status\": 1,\n"
            "  \"stopped\": false,\n"
            "  \"tasks\": [\n"
            "    {\n"
            "      \"number\": 1,\n"
            "      \"line\": \"CopieDossier|/home/léa/Photos|/mnt/sauvegarde|*|Inclure les "
            "sous-dossiers||TousAges\",\n"
            "      \"kind\": \"CopieDossier\",\n"
            "      \"copied\": 120,\n"
            "      \"deleted\": 0,\n"
            "      \"failed\": 2,\n"
            "      \"errors\": [\n"
            "        \"ERREUR CopyFile( \\\"/home/léa/Photos/a.jpg\\\", "
            "\\\"/mnt/sauvegarde/a.jpg\\\" ).\",\n"
            "        \"ERREUR CopyFile( \\\"/home/léa/Photos/b.jpg\\\", "
            "\\\"/mnt/sauvegarde/b.jpg\\\" ).\"\n"
            "      ]\n"
            "    },\n"
            "    {\n"
            "      \"number\": 3,\n"
            "      \"line\": \"Exec|/usr/bin/true|\",\n"
            "      \"kind\": \"Exec\",\n"
            "      \"copied\": 0,\n"
            "      \"deleted\": 0,\n"
            "      \"failed\": 0,\n"
            "      \"errors\": []\n"
            "    }\n"
            "  ]\n"
            "}\n");
}

TEST(EnregistrementTest, ReadsBackWhatItWrote) {
  const EnregistrementExecution e = Exemple();
  // Equality compares the whole record, so every field written must come back unchanged.
  EXPECT_EQ(EnregistrementDepuisJson(EnregistrementEnJson(e)), e);
  // A record with no task files, no favourites and no tasks must also round-trip, its empty lists
  // written and read back as empty; instant 0 is a valid start and end.
  EnregistrementExecution vide;
  vide.debut = 0;
  vide.fin = 0;
  vide.arretee = true;
  vide.codeSortie = 2;
  EXPECT_EQ(EnregistrementDepuisJson(EnregistrementEnJson(vide)), vide);
}

// A task line may hold any byte: the record stays JSON, `line` shows it, and its exact bytes come
// back, from `line` when it is UTF-8 and from `line_base64` when it is not.
TEST(EnregistrementTest, ALineOfAnyBytesComesBackExactly) {
  // Each line breaks JSON or UTF-8 in its own way: control bytes, a quote and a backslash that
  // need escaping; a lone Latin-1 byte; a lead byte with nothing after it; an embedded NUL, kept
  // only because the s suffix makes a std::string of the full literal; and an encoded surrogate,
  // which strict UTF-8 rejects.
  const std::string lignes[] = {
      "Exec|/bin/echo|a\tb\rc\x01\x7f\"\\",
      "CopieDossier|/src/\xE9t\xE9|/dst|*|||TousAges",  // Latin-1, not UTF-8
      "Exec|x|\xC3",                                    // cut short
      "Exec|x|\0y"s,
      "Exec|x|\xED\xA0\x80",  // a surrogate as UTF-8
  };
  for (const std::string& ligne : lignes) {
    EnregistrementExecution e = Exemple();
    e.taches[0].ligne = ligne;
    const std::string texte = EnregistrementEnJson(e);
    // Parsing with the project's own reader checks that the text stays JSON whatever bytes the
    // line held.
    const std::optional<ValeurJson> json = LisJson(texte);
    ASSERT_TRUE(json.has_value()) << texte;
    const ValeurJson& tache = json->Membre("tasks")->elements()[0];
    // line holds the readable form: the bytes themselves when they are valid UTF-8, otherwise the
    // text with its invalid sequences replaced as RemplaceUtf8Invalide does.
    EXPECT_EQ(tache.Membre("line")->texte(), RemplaceUtf8Invalide(ligne)) << texte;
    // line_base64 is present exactly when the line is not valid UTF-8, so valid lines carry no
    // extra key.
    EXPECT_EQ(tache.Membre("line_base64") != nullptr, !EstUtf8Valide(ligne)) << texte;
    const std::optional<EnregistrementExecution> relu = EnregistrementDepuisJson(texte);
    ASSERT_TRUE(relu.has_value()) << texte;
    // The original bytes must come back, and for an invalid line line_base64 is the only place
    // that still holds them.
    EXPECT_EQ(relu->taches[0].ligne, ligne) << texte;
  }
}

// What a task sent to the trash comes back whole, a path of any bytes included, and a record
// without it has no key "trashed".
TEST(EnregistrementTest, TrashedFilesComeBackExactly) {
  EnregistrementExecution e = Exemple();
  // With no corbeille entry, the key is left out entirely rather than written as an empty list.
  EXPECT_EQ(EnregistrementEnJson(e).find("trashed"), std::string::npos);
  // The three entries are a plain path, an original and a trash path that are not UTF-8, and a
  // backslashed path with an empty trash path, so empty strings must round-trip too.
  e.taches[0].corbeille = {{"/a/b.txt", "/h/Trash/files/b.txt", "/h/Trash"},
                           {"/a/\xE9.txt", "/m/.Trash-0/files/\xE9.2.txt", "/m/.Trash-0"},
                           {"C:\\x\\c", "", "Corbeille"}};
  const std::string texte = EnregistrementEnJson(e);
  // An original path that is not UTF-8 gets its own base64 key, as task lines do; the value is the
  // encoding of that entry's exact bytes.
  EXPECT_NE(texte.find("\"original_base64\": \"L2Ev6S50eHQ=\""), std::string::npos) << texte;
  EXPECT_EQ(EnregistrementDepuisJson(texte), e) << texte;
  // A trashed entry without one of its keys is no record.
  std::string sansChemin = texte;
  // 12 is the length of "trash_path" with its quotes. Only the key name changes and the text stays
  // valid JSON, so the refusal comes from the missing key and not from a parse error.
  sansChemin.replace(sansChemin.find("\"trash_path\""), 12, "\"autre_cle\"");
  EXPECT_FALSE(EnregistrementDepuisJson(sansChemin).has_value());
}

// With the task list cut to one task, line and line_base64 must be written next to each other, in
// this order, at six spaces of indentation.
TEST(EnregistrementTest, TheBase64KeyOfALineThatIsNotUtf8) {
  EnregistrementExecution e = Exemple();
  e.taches.resize(1);
  e.taches[0].ligne = "Exec|\xE9|";
  const std::string texte = EnregistrementEnJson(e);
  // In line, the invalid byte becomes the three-byte UTF-8 replacement character; line_base64
  // holds the encoding of the original bytes.
  EXPECT_NE(texte.find("\"line\": \"Exec|\xEF\xBF\xBD|\",\n"
                       "      \"line_base64\": \"RXhlY3zpfA==\",\n"),
            std::string::npos)
      << texte;
}

// Unlike task lines, task file paths and error texts get no base64 key, so what is read back is
// the replaced text, not the original bytes.
TEST(EnregistrementTest, OtherTextsThatAreNotUtf8AreWrittenWithReplacements) {
  EnregistrementExecution e = Exemple();
  e.fichiers = {
      "/t\xE2"
      "ches/a.txt"};
  e.taches[0].erreurs = {"ERREUR \xFF"};
  const std::optional<EnregistrementExecution> relu =
      EnregistrementDepuisJson(EnregistrementEnJson(e));
  ASSERT_TRUE(relu.has_value());
  EXPECT_EQ(relu->fichiers, std::vector<std::string>{"/t\xEF\xBF\xBD"
                                                     "ches/a.txt"});
  EXPECT_EQ(relu->taches[0].erreurs, std::vector<std::string>{"ERREUR \xEF\xBF\xBD"});
}

// Keys it does not know are ignored: a later version may add some.
TEST(EnregistrementTest, KeysItDoesNotKnowAreIgnored) {
  std::string texte = EnregistrementEnJson(Exemple());
  // Inserting at index 1 puts the unknown member right after the opening brace, and its trailing
  // comma keeps the object valid. The nested object and array show that an unknown value of any
  // shape is skipped.
  texte.insert(1, "\"plus_tard\": {\"x\": [1, 2]},");
  EXPECT_EQ(EnregistrementDepuisJson(texte), Exemple());
}

// Every key is needed, with its type; a damaged or foreign file is no record.
TEST(EnregistrementTest, WhatIsNoRecord) {
  const std::string valide = EnregistrementEnJson(Exemple());
  ASSERT_TRUE(EnregistrementDepuisJson(valide).has_value());
  // Replaces only the first occurrence. When the text is not found, the EXPECT_NE names the case
  // that failed to change anything instead of leaving it unexplained.
  const auto remplace = [&](const std::string& avant, const std::string& apres) {
    std::string t = valide;
    const std::size_t p = t.find(avant);
    EXPECT_NE(p, std::string::npos) << avant;
    if (p != std::string::npos) t.replace(p, avant.size(), apres);
    return t;
  };
  // Each entry breaks one rule: the text is not an object; it is cut short; a required key is
  // removed or renamed (tasks becomes x); a value has the wrong type; a date is not the accepted
  // form or not a real day; the exit status is negative or fractional; a task number is 0; a count
  // is negative; a list holds a non-string; or line_base64 is not base64 or not a string.
  const std::string refuses[] = {
      "",
      "[]",
      "null",
      valide.substr(0, valide.size() / 2),  // cut short
      remplace("\"started\": \"2025-03-14T02:30:00+01:00\",", ""),
      remplace("\"ended\": \"2025-03-14T02:31:15+01:00\",", ""),
      remplace("\"exit_status\": 1,", ""),
      remplace("\"stopped\": false,", ""),
      remplace(",\n  \"tasks\"", ", \"x\""),
      remplace("\"started\": \"2025-03-14T02:30:00+01:00\"", "\"started\": 1741915800"),
      remplace("2025-03-14T02:30:00+01:00", "2025-03-14 02:30:00"),
      remplace("2025-03-14T02:30:00+01:00", "2025-02-30T02:30:00+01:00"),
      remplace("\"exit_status\": 1", "\"exit_status\": \"1\""),
      remplace("\"exit_status\": 1", "\"exit_status\": -1"),
      remplace("\"exit_status\": 1", "\"exit_status\": 1.5"),
      remplace("\"stopped\": false", "\"stopped\": 0"),
      remplace("\"favorites\": [\n    \"sauvegarde.txt\"\n  ]", "\"favorites\": \"sauvegarde\""),
      remplace("\"favorites\": [\n    \"sauvegarde.txt\"\n  ]", "\"favorites\": [1]"),
      remplace("\"task_files\": [", "\"task_files\": [null, "),
      remplace("\"number\": 1,", "\"number\": 0,"),
      remplace("\"number\": 1,", ""),
      remplace("\"copied\": 120,", "\"copied\": -120,"),
      remplace("\"failed\": 2,", ""),
      remplace("\"kind\": \"CopieDossier\",", "\"kind\": null,"),
      remplace("\"errors\": []", "\"errors\": [3]"),
      remplace("\"errors\": []", "\"errors\": \"\""),
      remplace("\"kind\": \"Exec\",", "\"kind\": \"Exec\", \"line_base64\": \"%%%\","),
      remplace("\"kind\": \"Exec\",", "\"kind\": \"Exec\", \"line_base64\": 4,"),
      remplace("\"tasks\": [", "\"tasks\": [1, "),
  };
  for (const std::string& t : refuses) EXPECT_FALSE(EnregistrementDepuisJson(t).has_value()) << t;
}

// Each case is checked in both directions, so writing and reading are inverses on these instants.
TEST(DateIso8601Test, LocalTimeWithItsOffset) {
  struct Cas {
    std::int64_t secondes;
    const char* texte;
  };
  // The two October cases are an hour apart but share the wall-clock time 02:30. Only their
  // offsets, +02:00 then +01:00, keep them apart, so reading has to use the offset given. Instant
  // 0 falls in winter time, and 951782400 checks a leap day.
  const Cas cas[] = {
      {k14Mars0130Utc, "2025-03-14T02:30:00+01:00"},
      {1751328000, "2025-07-01T02:00:00+02:00"},         // summer
      {k26Octobre0030Utc, "2025-10-26T02:30:00+02:00"},  // the hour that comes twice
      {k26Octobre0030Utc + 3600, "2025-10-26T02:30:00+01:00"},
      {0, "1970-01-01T01:00:00+01:00"},
      {951782400, "2000-02-29T01:00:00+01:00"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(DateIso8601(c.secondes), c.texte) << c.secondes;
    EXPECT_EQ(LisDateIso8601(c.texte), c.secondes) << c.texte;
  }
}

TEST(DateIso8601Test, ReadsOffsetsAndZAndRefusesTheRest) {
  EXPECT_EQ(LisDateIso8601("2025-03-14T01:30:00Z"), k14Mars0130Utc);
  EXPECT_EQ(LisDateIso8601("2025-03-14T01:30:00+00:00"), k14Mars0130Utc);
  // -05:30 means local time is behind UTC: 20:00 plus 5 h 30 gives 01:30 UTC the next day, the
  // same instant as the Z form.
  EXPECT_EQ(LisDateIso8601("2025-03-13T20:00:00-05:30"), k14Mars0130Utc);
  // Only the full form with seconds, followed by Z or a ±hh:mm offset, is read. Refused: a
  // lowercase z, an offset without a colon, a trailing space, an unpadded field, and any month,
  // day, hour, minute or offset out of range. Days are checked against the month and leap years.
  const char* refuses[] = {
      "",
      "2025-03-14",
      "2025-03-14T01:30:00",
      "2025-03-14 01:30:00Z",
      "2025-03-14T01:30Z",
      "2025-3-14T01:30:00Z",
      "2025-03-14T01:30:00z",
      "2025-03-14T01:30:00+0100",
      "2025-03-14T01:30:00+01:00 ",
      "2025-13-14T01:30:00Z",
      "2025-00-14T01:30:00Z",
      "2025-02-29T01:30:00Z",  // not a leap year
      "2025-04-31T01:30:00Z",
      "2025-03-00T01:30:00Z",
      "2025-03-14T24:00:00Z",
      "2025-03-14T01:60:00Z",
      "2025-03-14T01:30:00+24:00",
      "2025-03-14T01:30:00+01:60",
      "2025-03-14T0a:30:00Z",
  };
  for (const char* t : refuses) EXPECT_EQ(LisDateIso8601(t), std::nullopt) << t;
}

// The cases show the order of outcomes. A stopped run is Arretee whatever its tasks. An error line
// with no failed count, or status 1 or 2 with nothing failed, gives TacheEchouee, even after
// another task's failed files. Failed files alone give FichiersEnEchec. Status 3 with nothing
// failed is still ToutReussi.
TEST(IssueTest, WhatCameOfARun) {
  // Only the failed count and the error lines vary; the other task fields keep their defaults.
  const auto tache = [](std::int64_t echecs, std::vector<std::string> erreurs) {
    TacheExecutee t;
    t.numero = 1;
    t.genre = "CopieDossier";
    t.echecs = echecs;
    t.erreurs = std::move(erreurs);
    return t;
  };
  struct Cas {
    const char* quoi;
    int code;
    bool arretee;
    std::vector<TacheExecutee> taches;
    IssueExecution issue;
  };
  const Cas cas[] = {
      {"nothing failed", 0, false, {tache(0, {})}, IssueExecution::ToutReussi},
      {"no task at all", 0, false, {}, IssueExecution::ToutReussi},
      {"only the report was not written", 3, false, {tache(0, {})}, IssueExecution::ToutReussi},
      {"files failed",
       1,
       false,
       {tache(0, {}), tache(2, {"ERREUR a", "ERREUR b"})},
       IssueExecution::FichiersEnEchec},
      {"files failed, report not written",
       3,
       false,
       {tache(1, {"ERREUR a"})},
       IssueExecution::FichiersEnEchec},
      {"a task failed without files",
       1,
       false,
       {tache(0, {"ERREUR CreateDirUTF8( \"/x\" )."})},
       IssueExecution::TacheEchouee},
      {"a task failed after files failed",
       1,
       false,
       {tache(3, {"ERREUR a"}), tache(0, {"ERREUR Exec( \"x\", \"\" )."})},
       IssueExecution::TacheEchouee},
      {"the status says a task failed", 1, false, {tache(0, {})}, IssueExecution::TacheEchouee},
      {"broken off by an error", 2, false, {tache(0, {})}, IssueExecution::TacheEchouee},
      {"stopped", 2, true, {tache(1, {"ERREUR a"})}, IssueExecution::Arretee},
  };
  for (const Cas& c : cas) {
    EnregistrementExecution e;
    e.codeSortie = c.code;
    e.arretee = c.arretee;
    e.taches = c.taches;
    EXPECT_EQ(IssueDe(e), c.issue) << c.quoi;
  }
  EXPECT_EQ(TexteIssue(IssueExecution::ToutReussi), "tout a réussi");
  EXPECT_EQ(TexteIssue(IssueExecution::FichiersEnEchec), "des fichiers ont échoué");
  EXPECT_EQ(TexteIssue(IssueExecution::TacheEchouee), "une tâche a échoué");
  EXPECT_EQ(TexteIssue(IssueExecution::Arretee), "arrêtée");
}

// The vectors of RFC 4648, section 10, and what is not that form.
TEST(Base64Test, TheVectorsOfTheRfcAndWhatIsNotBase64) {
  const std::pair<const char*, const char*> vecteurs[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [octets, texte] : vecteurs) {
    EXPECT_EQ(EnBase64(octets), texte);
    EXPECT_EQ(DepuisBase64(texte), octets) << texte;
  }
  // All 256 byte values, NUL and bytes above 127 included, must survive the round trip.
  const std::string tous = [] {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
  }();
  EXPECT_EQ(DepuisBase64(EnBase64(tous)), tous);
  // Refused: missing, excess or lone padding; padding in the middle or followed by data; a
  // newline; a character outside the standard alphabet; and a last character whose unused low bits
  // are not zero, as in Zh== and Zm9=.
  const char* refuses[] = {"Zg",   "Zg=",  "Z===", "====", "Zg==Zg==", "Zm9v\n",
                           "Zm-v", "Zh==", "Zm9=", "Zg=a", "Z=g="};
  for (const char* t : refuses) EXPECT_EQ(DepuisBase64(t), std::nullopt) << t;
}

}  // namespace
}  // namespace quernel
