/*
 * Schedules a favourite task to run daily, weekly or at logon, through systemd user units or
 * through the Windows Task Scheduler, and lists and removes those schedules. The text builders
 * (UnitesPour, OnCalendar, XmlTacheWindows, EchappeSystemd, EnUtf16) produce files that the
 * readers here (LisOnCalendar, LisDefinition, DesechappeSystemd, DepuisUtf16) parse back, so each
 * pair must change together. Every outside program goes through Lance, which uses the
 * environment's Commandes when one is given and the real command otherwise. Planifie,
 * RetirePlanification and ListePlanifications pick the Windows or the systemd path at compile
 * time.
 */
#include "runner/planification.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/command.h"
#include "platform/dirs.h"
#include "platform/folder.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "runner/json.h"
#include "tasks/messages.h"

namespace quernel {

namespace {

// Every unit written here, and every unit the listing takes into account, starts with this prefix.
constexpr std::string_view kPrefixeUnite = "quernel-";
// systemd's longest unit name, its suffix included.
constexpr std::size_t kNomUniteMax = 255;
// The scheduler folder of every task; FichierDefinition strips it again to name the definition
// file.
constexpr std::string_view kDossierTachesWindows = "\\Quernel\\";

// All four tables are indexed by `jour` - 1: Monday is 1, Sunday 7.
constexpr const char* kJoursFrancais[] = {"lundi",    "mardi",  "mercredi", "jeudi",
                                          "vendredi", "samedi", "dimanche"};
constexpr const char* kJoursAnglais[] = {"monday", "tuesday",  "wednesday", "thursday",
                                         "friday", "saturday", "sunday"};
constexpr const char* kJoursSystemd[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr const char* kJoursWindows[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                         "Friday", "Saturday", "Sunday"};

std::string EnMinuscules(std::string_view t) {
  std::string r(t);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

// Zero-padded to two digits: 7 gives "07".
std::string DeuxChiffres(int n) {
  char t[8];
  (void)std::snprintf(t, sizeof t, "%02d", n);
  return t;
}

std::string Heure(const Planification& p) {
  return DeuxChiffres(p.heure) + ":" + DeuxChiffres(p.minute);
}

// A value of a unit file where systemd expands specifiers: '%' is written twice.
std::string SansSpecificateurs(std::string_view t) {
  // Example: "50% fait" becomes "50%% fait", which systemd reads back as "50% fait".
  std::string r;
  for (const char c : t) {
    r += c;
    if (c == '%') r += '%';
  }
  return r;
}

// One word of ExecStart, quoted: systemd undoes C escapes inside the quotes, expands '%'
// specifiers and "$NAME" variables; each is written so that the word comes back as it is.
std::string MotExecStart(std::string_view mot) {
  // Example: $HOME is written "$$HOME", 50% as "50%%", a backslash or quote gets a backslash
  // before it and a tab becomes \x09; every other byte, UTF-8 included, passes unchanged.
  std::string r = "\"";
  for (const char c : mot) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      r += '\\';
      r += c;
    } else if (u < 0x20 || u == 0x7F) {
      char hex[8];
      (void)std::snprintf(hex, sizeof hex, "\\x%02x", u);
      r += hex;
    } else if (c == '%') {
      r += "%%";
    } else if (c == '$') {
      r += "$$";
    } else {
      r += c;
    }
  }
  return r + "\"";
}

// Text of an XML element or attribute. XML 1.0 cannot hold most control characters even as
// references: they become '_' (no Windows file name holds one).
std::string TexteXml(std::string_view t) {
  std::string r;
  // Works on bytes after invalid UTF-8 became U+FFFD, so the output is valid UTF-8; bytes of
  // multi-byte characters are 0x80 or more and pass untouched. Tab is kept; line breaks and the
  // other control bytes become '_'.
  for (const char c : RemplaceUtf8Invalide(t)) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        r += "&amp;";
        break;
      case '<':
        r += "&lt;";
        break;
      case '>':
        r += "&gt;";
        break;
      case '"':
        r += "&quot;";
        break;
      case '\'':
        r += "&apos;";
        break;
      default:
        r += (u < 0x20 && c != '\t') || u == 0x7F ? '_' : c;
    }
  }
  return r;
}

// The first lines of a tool's message, on one line, for the user.
std::string MessageOutil(const platform::CommandResult& r, const std::string& outil) {
  // A tool that never started has no exit code or output to show.
  if (!r.started) return outil + " n'a pas pu être lancé.";
  std::string texte;
  for (const char c : r.output) {
    if (c == '\r') continue;
    texte += c == '\n' ? ' ' : c;
  }
  while (!texte.empty() && texte.back() == ' ') texte.pop_back();
  // Line breaks became blanks above. At most 300 bytes are kept; a cut inside a multi-byte
  // character leaves bytes that RemplaceUtf8Invalide turns into U+FFFD below.
  if (texte.size() > 300) texte = texte.substr(0, 300) + "…";
  return outil + " a répondu " + std::to_string(r.exitCode) +
         (texte.empty() ? "." : " : " + Visible(RemplaceUtf8Invalide(texte)));
}

platform::CommandResult Lance(const EnvironnementPlanification& env,
                              const std::vector<std::string>& arguments) {
  // The environment's Commandes when set, else the shared real one, so every tool call in this
  // file can be replaced through `env`.
  Commandes& c = env.commandes != nullptr ? *env.commandes : CommandesSysteme();
  return c.Lance(arguments);
}

// A tool succeeds only when it started and exited with 0.
bool Reussi(const platform::CommandResult& r) { return r.started && r.exitCode == 0; }

// Reads the whole file in 16 KiB steps; a failed open or read gives nullopt, an empty file an
// empty string.
std::optional<std::string> LisFichier(const std::string& chemin) {
  platform::ReadFile f;
  if (f.Open(chemin) != platform::OpenStatus::kOk) return std::nullopt;
  std::string contenu;
  char tampon[16384];
  for (;;) {
    const long n = f.Read(tampon, sizeof tampon);
    if (n < 0) return std::nullopt;
    if (n == 0) return contenu;
    contenu.append(tampon, static_cast<std::size_t>(n));
  }
}

// The value of the first line "cle=..." of a unit file.
std::optional<std::string> Valeur(std::string_view texte, std::string_view cle) {
  // Lines are split on '\n' only; the key must be followed at once by '=', so "OnCalendar =" does
  // not match, and the first matching line wins.
  std::size_t debut = 0;
  while (debut < texte.size()) {
    std::size_t fin = texte.find('\n', debut);
    if (fin == std::string_view::npos) fin = texte.size();
    const std::string_view ligne = texte.substr(debut, fin - debut);
    if (ligne.size() > cle.size() && ligne.substr(0, cle.size()) == cle &&
        ligne[cle.size()] == '=') {
      return std::string(ligne.substr(cle.size() + 1));
    }
    debut = fin + 1;
  }
  return std::nullopt;
}

// The schedule of an OnCalendar value as UnitesPour writes it.
std::optional<Planification> LisOnCalendar(std::string_view v) {
  Planification p;
  // A weekly value starts with a three-letter systemd day and a blank: "Mon *-*-* 07:30:00" gives
  // day 1, and what remains must then be exactly the 14-byte daily form "*-*-* HH:MM:00".
  if (v.size() > 4 && v[3] == ' ') {
    std::optional<int> jour;
    for (int i = 0; i < 7; ++i) {
      if (v.substr(0, 3) == kJoursSystemd[i]) jour = i + 1;
    }
    if (!jour) return std::nullopt;
    p.frequence = Frequence::Hebdomadaire;
    p.jour = *jour;
    v.remove_prefix(4);
  }
  if (v.size() != 14 || v.substr(0, 6) != "*-*-* " || v.substr(11) != ":00") return std::nullopt;
  // LisHeure gets the five bytes "07:30"; its own checks keep the hour in 0..23 and the minute in
  // 0..59.
  const std::optional<Planification> h = LisHeure(v.substr(6, 5));
  if (!h) return std::nullopt;
  p.heure = h->heure;
  p.minute = h->minute;
  return p;
}

std::string OnCalendar(const Planification& p) {
  // The form LisOnCalendar reads back: Monday at 7:30 weekly gives "Mon *-*-* 07:30:00".
  std::string v = "*-*-* " + Heure(p) + ":00";
  if (p.frequence == Frequence::Hebdomadaire) {
    v = std::string(kJoursSystemd[p.jour - 1]) + " " + v;
  }
  return v;
}

class CommandesDuSysteme : public Commandes {
 public:
  platform::CommandResult Lance(const std::vector<std::string>& arguments) override {
    return platform::RunCommand(arguments);
  }
};

std::string Designation(const std::string& favorite) {
  return "la tâche favorite " + Guillemets(favorite);
}

}  // namespace

Commandes& CommandesSysteme() {
  // One instance for the whole program, built at first use.
  static CommandesDuSysteme commandes;
  return commandes;
}

std::optional<Planification> LisHeure(std::string_view t) {
  // Accepts H:MM or HH:MM: the colon at index 1 or 2 and exactly two digits after it. "7:05" and
  // "07:05" read; "7:5", "007:05" and "24:00" do not.
  const std::size_t deuxPoints = t.find(':');
  if (deuxPoints == std::string_view::npos || deuxPoints < 1 || deuxPoints > 2 ||
      t.size() != deuxPoints + 3) {
    return std::nullopt;
  }
  int valeurs[2] = {0, 0};
  const std::string_view parties[2] = {t.substr(0, deuxPoints), t.substr(deuxPoints + 1)};
  for (int i = 0; i < 2; ++i) {
    for (const char c : parties[i]) {
      if (c < '0' || c > '9') return std::nullopt;
      valeurs[i] = valeurs[i] * 10 + (c - '0');
    }
  }
  if (valeurs[0] > 23 || valeurs[1] > 59) return std::nullopt;
  Planification p;
  p.heure = valeurs[0];
  p.minute = valeurs[1];
  return p;
}

std::optional<int> LisJour(std::string_view texte) {
  // The French, English or three-letter systemd name in any ASCII case: "Lundi", "MONDAY" and
  // "mon" all give 1.
  const std::string t = EnMinuscules(texte);
  for (int i = 0; i < 7; ++i) {
    if (t == kJoursFrancais[i] || t == kJoursAnglais[i] || t == EnMinuscules(kJoursSystemd[i])) {
      return i + 1;
    }
  }
  return std::nullopt;
}

std::string TextePlanification(const Planification& p) {
  // French text for messages and for unit and task descriptions: Monday at 7:30 weekly gives
  // "chaque lundi à 07:30".
  switch (p.frequence) {
    case Frequence::Quotidienne:
      return "chaque jour à " + Heure(p);
    case Frequence::Hebdomadaire:
      return std::string("chaque ") + kJoursFrancais[p.jour - 1] + " à " + Heure(p);
    case Frequence::Ouverture:
      return "à l'ouverture de session";
  }
  return "";
}

// Keeps ASCII letters, digits, ':' and '_', and '.' except as first byte; '/' becomes '-'; every
// other byte, '-' and UTF-8 bytes included, becomes \xNN in lowercase hex. "Sauvegarde photos"
// gives "Sauvegarde\x20photos".
std::string EchappeSystemd(std::string_view texte) {
  std::string r;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    const char c = texte[i];
    const bool garde = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == ':' || c == '_' || (c == '.' && i > 0);
    if (c == '/') {
      r += '-';
    } else if (garde) {
      r += c;
    } else {
      char hex[8];
      (void)std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
      r += hex;
    }
  }
  return r;
}

// The inverse of EchappeSystemd: '-' back to '/', \xNN back to its byte. Because the result must
// escape back to the same text, "\x2f" is refused: it decodes to '/', which escapes as '-'.
std::optional<std::string> DesechappeSystemd(std::string_view texte) {
  std::string r;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    const char c = texte[i];
    if (c == '-') {
      r += '/';
    } else if (c == '\\') {
      const auto chiffre = [](char h) {
        return h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
      };
      // An escape needs "\x" and two lowercase hex digits; a backslash too near the end, or
      // uppercase digits, is refused.
      if (texte.size() - i < 4 || texte[i + 1] != 'x' || chiffre(texte[i + 2]) < 0 ||
          chiffre(texte[i + 3]) < 0) {
        return std::nullopt;
      }
      r += static_cast<char>(chiffre(texte[i + 2]) * 16 + chiffre(texte[i + 3]));
      i += 3;
    } else {
      r += c;
    }
  }
  // Only the text that the escaping gives: one form per name.
  if (EchappeSystemd(r) != texte) return std::nullopt;
  return r;
}

// The unit base name; callers add ".service" or ".timer".
std::string NomUniteSystemd(const std::string& favorite) {
  return std::string(kPrefixeUnite) + EchappeSystemd(favorite);
}

std::string DossierUnitesSystemd() {
  // XDG_CONFIG_HOME counts only when it is an absolute path; otherwise the home folder's .config
  // is used, and an empty answer means neither is known.
  const std::string config = platform::GetEnv("XDG_CONFIG_HOME");
  if (platform::IsAbsolutePath(config)) return platform::JoinPath(config, "systemd/user");
  const std::string home = platform::HomeDir();
  if (home.empty()) return "";
  return platform::JoinPath(home, ".config/systemd/user");
}

UnitesSystemd UnitesPour(const std::string& favorite, const Planification& p,
                         const std::string& programme) {
  // The description is made visible and its '%' doubled; the ExecStart words go through
  // MotExecStart and keep the favourite's exact bytes.
  const std::string nom = SansSpecificateurs(Visible(favorite));
  UnitesSystemd u;
  u.service = "[Unit]\nDescription=Quernel : tâche favorite \"" + nom + "\"\n\n[Service]\n" +
              "Type=oneshot\nExecStart=" + MotExecStart(programme) + " run --favorite " +
              MotExecStart(favorite) + "\n";
  // At logon the service itself is installed under default.target and no timer is written; the
  // empty `u.timer` is how callers tell this case apart.
  if (p.frequence == Frequence::Ouverture) {
    u.service += "\n[Install]\nWantedBy=default.target\n";
    return u;
  }
  // Persistent=true has systemd start, when the timer next becomes active, a run whose time passed
  // while it was inactive.
  u.timer = "[Unit]\nDescription=Quernel : tâche favorite \"" + nom + "\", " +
            TextePlanification(p) + "\n\n[Timer]\nOnCalendar=" + OnCalendar(p) +
            "\nPersistent=true\n\n[Install]\nWantedBy=timers.target\n";
  return u;
}

std::string NomTacheWindows(const std::string& favorite) {
  std::string nom;
  // Bytes a task name cannot hold become '_', after invalid UTF-8 became U+FFFD; a name already
  // cleaned comes back unchanged, so ListeWindows, rebuilding the task name from a cleaned file
  // name, finds the same task.
  for (const char c : RemplaceUtf8Invalide(favorite)) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool interdit =
        u < 0x20 || u == 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
    nom += interdit ? '_' : c;
  }
  return std::string(kDossierTachesWindows) + nom;
}

std::string XmlTacheWindows(const std::string& favorite, const Planification& p,
                            const std::string& programme, const std::string& utilisateur,
                            std::int64_t maintenant) {
  std::string declencheur;
  // The logon trigger is tied to `utilisateur`; daily and weekly share one CalendarTrigger with a
  // start boundary.
  if (p.frequence == Frequence::Ouverture) {
    declencheur = "    <LogonTrigger>\n      <Enabled>true</Enabled>\n      <UserId>" +
                  TexteXml(utilisateur) + "</UserId>\n    </LogonTrigger>\n";
  } else {
    // The first start to come: a boundary in the past would make the scheduler catch up on a
    // start missed before the task existed.
    platform::LocalDateTime jour = platform::ToLocal(maintenant);
    // Today's time already reached, the same minute included, moves the boundary to tomorrow: at
    // 22:00 a 07:30 schedule starts tomorrow at 07:30; at 06:00 it starts today.
    if (jour.hour * 60 + jour.minute >= p.heure * 60 + p.minute) {
      jour = platform::ToLocal(maintenant + 86400);
    }
    char debut[32];
    (void)std::snprintf(debut, sizeof debut, "%04d-%02d-%02dT%02d:%02d:00", jour.year, jour.month,
                        jour.day, p.heure, p.minute);
    declencheur = std::string("    <CalendarTrigger>\n      <StartBoundary>") + debut +
                  "</StartBoundary>\n      <Enabled>true</Enabled>\n";
    if (p.frequence == Frequence::Quotidienne) {
      declencheur +=
          "      <ScheduleByDay>\n        <DaysInterval>1</DaysInterval>\n"
          "      </ScheduleByDay>\n";
    } else {
      declencheur += std::string("      <ScheduleByWeek>\n        <DaysOfWeek>\n          <") +
                     kJoursWindows[p.jour - 1] +
                     " />\n        </DaysOfWeek>\n        <WeeksInterval>1</WeeksInterval>\n"
                     "      </ScheduleByWeek>\n";
    }
    declencheur += "    </CalendarTrigger>\n";
  }
  // The declared UTF-16 matches what PlanifieWindows writes, the text passing through EnUtf16
  // first. Every value that comes from the user or the system goes through TexteXml.
  return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
         "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
         "  <RegistrationInfo>\n"
         "    <Author>Quernel</Author>\n"
         "    <Description>Quernel : tâche favorite &quot;" +
         TexteXml(favorite) + "&quot;, " + TextePlanification(p) +
         "</Description>\n"
         "    <URI>" +
         TexteXml(NomTacheWindows(favorite)) +
         "</URI>\n"
         "  </RegistrationInfo>\n"
         "  <Triggers>\n" +
         declencheur +
         "  </Triggers>\n"
         "  <Principals>\n"
         "    <Principal id=\"Author\">\n"
         "      <UserId>" +
         TexteXml(utilisateur) +
         "</UserId>\n"
         "      <LogonType>InteractiveToken</LogonType>\n"
         "      <RunLevel>LeastPrivilege</RunLevel>\n"
         "    </Principal>\n"
         "  </Principals>\n"
         "  <Settings>\n"
         "    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\n"
         "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n"
         "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n"
         "    <StartWhenAvailable>true</StartWhenAvailable>\n"
         "    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>\n"
         "    <Enabled>true</Enabled>\n"
         "  </Settings>\n"
         "  <Actions Context=\"Author\">\n"
         "    <Exec>\n"
         "      <Command>" +
         TexteXml(programme) +
         "</Command>\n"
         "      <Arguments>" +
         TexteXml(platform::WindowsCommandLine({"run", "--favorite", favorite})) +
         "</Arguments>\n"
         "    </Exec>\n"
         "  </Actions>\n"
         "</Task>\n";
}

std::string EnUtf16(std::string_view utf8) {
  // UTF-16 little-endian with the byte-order mark FF FE, which DepuisUtf16 requires.
  std::string r = "\xFF\xFE";
  const std::string texte = RemplaceUtf8Invalide(utf8);
  std::string_view reste = texte;
  const auto unite = [&](std::uint32_t u) {
    r += static_cast<char>(u & 0xFF);
    r += static_cast<char>(u >> 8);
  };
  // Invalid UTF-8 was already replaced, so each step finds a sequence of 1 to 4 bytes. Code points
  // above 0xFFFF become a surrogate pair: 0x1F600 gives D83D then DE00.
  while (!reste.empty()) {
    const std::size_t n = LongueurSequenceUtf8(reste);
    const auto b = [&](std::size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(reste[i]));
    };
    std::uint32_t point = 0;
    if (n == 1) point = b(0);
    if (n == 2) point = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    if (n == 3) point = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    if (n == 4) {
      point = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
    if (point >= 0x10000) {
      point -= 0x10000;
      unite(0xD800 | (point >> 10));
      unite(0xDC00 | (point & 0x3FF));
    } else {
      unite(point);
    }
    reste.remove_prefix(n);
  }
  return r;
}

std::optional<std::string> DepuisUtf16(std::string_view octets) {
  // Only text with the mark FF FE and a whole number of two-byte units is taken; empty input fails
  // the mark test.
  if (octets.size() % 2 != 0 || octets.substr(0, 2) != "\xFF\xFE") return std::nullopt;
  std::string r;
  const auto unite = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(octets[i])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(octets[i + 1])) << 8);
  };
  for (std::size_t i = 2; i < octets.size(); i += 2) {
    std::uint32_t u = unite(i);
    // A low surrogate alone, or a high one not followed by a low one, refuses the whole text.
    if (u >= 0xDC00 && u <= 0xDFFF) return std::nullopt;
    if (u >= 0xD800 && u <= 0xDBFF) {
      // The pair needs the next unit's two bytes, so i + 3 must still be inside.
      if (i + 3 >= octets.size()) return std::nullopt;
      const std::uint32_t bas = unite(i + 2);
      if (bas < 0xDC00 || bas > 0xDFFF) return std::nullopt;
      u = 0x10000 + ((u - 0xD800) << 10) + (bas - 0xDC00);
      i += 2;
    }
    std::string& s = r;
    if (u < 0x80) {
      s += static_cast<char>(u);
    } else if (u < 0x800) {
      s += static_cast<char>(0xC0 | (u >> 6));
      s += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
      s += static_cast<char>(0xE0 | (u >> 12));
      s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (u >> 18));
      s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return r;
}

// --- systemd ---------------------------------------------------------------------------------

namespace {

// The unit's base name and the full paths of its two files in the units folder.
struct FichiersUnites {
  std::string nom;      // without suffix
  std::string service;  // paths
  std::string timer;
};

FichiersUnites Fichiers(const std::string& favorite, const EnvironnementPlanification& env) {
  FichiersUnites f;
  f.nom = NomUniteSystemd(favorite);
  f.service = platform::JoinPath(env.dossierUnites, f.nom + ".service");
  f.timer = platform::JoinPath(env.dossierUnites, f.nom + ".timer");
  return f;
}

// The links that `systemctl enable` leaves, which a unit removed without its manager would leave
// dangling.
void RetireLiens(const FichiersUnites& f, const EnvironnementPlanification& env) {
  // Only links are removed: a real file of that name in a .wants folder is left alone.
  for (const auto& [dossier, nom] :
       {std::pair<const char*, std::string>{"timers.target.wants", f.nom + ".timer"},
        {"default.target.wants", f.nom + ".service"}}) {
    const platform::Folder d =
        platform::Folder::Open(platform::JoinPath(env.dossierUnites, dossier));
    if (d.ok() && d.Stat(nom, false).isLink) (void)d.DeleteFile(nom);
  }
}

}  // namespace

ResultatPlanification PlanifieSystemd(const std::string& favorite, const Planification& p,
                                      const EnvironnementPlanification& env) {
  ResultatPlanification r;
  const FichiersUnites f = Fichiers(favorite, env);
  // The longer file name, with ".service", must fit systemd's 255 bytes; ".timer" is shorter. A
  // byte escaped as \xNN takes four, so a favourite of 100 blanks already fails.
  if (favorite.empty() || f.nom.size() + std::string_view(".service").size() > kNomUniteMax) {
    r.messages.push_back("Le nom de " + Designation(favorite) +
                         " ne peut pas devenir le nom d'une unité systemd (vide ou trop long).");
    return r;
  }
  if (env.dossierUnites.empty()) {
    r.messages.push_back(
        "Le dossier des unités systemd de l'utilisateur est inconnu : ni "
        "XDG_CONFIG_HOME ni le dossier personnel ne sont définis.");
    return r;
  }
  // Another schedule of that favourite goes first: its timer, or its service wanted at logon.
  if (platform::StatPath(f.service, false).exists || platform::StatPath(f.timer, false).exists) {
    // If the old schedule cannot be removed, its messages are returned and nothing new is written.
    ResultatPlanification ancienne = RetireSystemd(favorite, env);
    if (!ancienne.fait) return ancienne;
  }
  const UnitesSystemd u = UnitesPour(favorite, p, env.programme);
  // Service before timer: a timer file is not written unless the service it starts was.
  if (!platform::ForceDirectories(env.dossierUnites) ||
      !platform::WriteFileAtomically(f.service, u.service) ||
      (!u.timer.empty() && !platform::WriteFileAtomically(f.timer, u.timer))) {
    r.messages.push_back("La planification de " + Designation(favorite) +
                         " n'a pas pu être écrite dans " + Guillemets(env.dossierUnites) + ".");
    return r;
  }
  // The timer when there is one, else the service wanted at logon. --now starts the timer at once;
  // the logon service is only enabled, not run.
  const std::string unite = u.timer.empty() ? f.nom + ".service" : f.nom + ".timer";
  const std::vector<std::string> active =
      u.timer.empty() ? std::vector<std::string>{"systemctl", "--user", "enable", unite}
                      : std::vector<std::string>{"systemctl", "--user", "enable", "--now", unite};
  const std::string planifiee =
      "La tâche favorite " + Guillemets(favorite) + " est planifiée " + TextePlanification(p) +
      " (" + (u.timer.empty() ? "service" : "minuterie") + " systemd " + Guillemets(unite) + ")";
  // A manager that answers takes the new units at once; without one, they wait for it.
  if (!Reussi(Lance(env, {"systemctl", "--user", "daemon-reload"}))) {
    // The files stand, so the schedule counts as done; `aFaire` gives the command to enable it
    // later, the unit name in single quotes so the shell keeps its \xNN escapes.
    r.fait = true;
    r.messages.push_back(planifiee +
                         ", mais aucun gestionnaire de services de l'utilisateur ne "
                         "répond : pour l'activer, lancez :");
    r.aFaire = "systemctl --user enable " + std::string(u.timer.empty() ? "" : "--now ") + "'" +
               unite + "'";
    return r;
  }
  const platform::CommandResult activee = Lance(env, active);
  // Activation failed: the written units stay in place and `fait` stays false.
  if (!Reussi(activee)) {
    r.messages.push_back("Les unités de " + Designation(favorite) + " sont écrites dans " +
                         Guillemets(env.dossierUnites) +
                         ", mais leur activation a échoué : " + MessageOutil(activee, "systemctl"));
    return r;
  }
  r.fait = true;
  r.messages.push_back(planifiee + ".");
  return r;
}

ResultatPlanification RetireSystemd(const std::string& favorite,
                                    const EnvironnementPlanification& env) {
  ResultatPlanification r;
  const FichiersUnites f = Fichiers(favorite, env);
  const bool service = platform::StatPath(f.service, false).exists;
  const bool timer = platform::StatPath(f.timer, false).exists;
  // Nothing to remove is answered with `fait` false.
  if (!service && !timer) {
    r.messages.push_back("La tâche favorite " + Guillemets(favorite) + " n'est pas planifiée.");
    return r;
  }
  // The timer is stopped; a run under way is not: the service is only disabled.
  if (timer) (void)Lance(env, {"systemctl", "--user", "disable", "--now", f.nom + ".timer"});
  if (service) (void)Lance(env, {"systemctl", "--user", "disable", f.nom + ".service"});
  // The disables' results are ignored; the links are removed by hand as well.
  RetireLiens(f, env);
  const platform::Folder d = platform::Folder::Open(env.dossierUnites);
  // The timer file goes before the service; a failed timer deletion skips the service's.
  // daemon-reload runs either way.
  const bool retires =
      (!timer || d.DeleteFile(f.nom + ".timer")) && (!service || d.DeleteFile(f.nom + ".service"));
  (void)Lance(env, {"systemctl", "--user", "daemon-reload"});
  if (!retires) {
    r.messages.push_back("Les unités de " + Designation(favorite) +
                         " n'ont pas pu être "
                         "supprimées de " +
                         Guillemets(env.dossierUnites) + ".");
    return r;
  }
  r.fait = true;
  r.messages.push_back("La planification de la tâche favorite " + Guillemets(favorite) +
                       " est retirée.");
  return r;
}

std::vector<FavoritePlanifiee> ListeSystemd(const EnvironnementPlanification& env) {
  std::vector<FavoritePlanifiee> liste;
  const platform::Folder d = platform::Folder::Open(env.dossierUnites);
  std::vector<platform::DirEntry> entrees;
  // A units folder that is missing or unreadable gives an empty list.
  if (!d.ok() || !d.Read(entrees)) return liste;
  constexpr std::string_view kService = ".service";
  for (const platform::DirEntry& e : entrees) {
    // Only regular files named with the prefix, an escaped name and ".service" count; each
    // favourite is found through its service, which every schedule writes, timer or not.
    const std::string_view nom = e.name;
    if (e.type != platform::EntryType::File || !nom.starts_with(kPrefixeUnite) ||
        !nom.ends_with(kService)) {
      continue;
    }
    const std::string base(nom.substr(0, nom.size() - kService.size()));
    const std::optional<std::string> favorite =
        DesechappeSystemd(std::string_view(base).substr(kPrefixeUnite.size()));
    // A name that does not decode, or would escape differently, is skipped.
    if (!favorite) continue;
    std::optional<Planification> p;
    // A timer file decides the schedule by its OnCalendar line; without one, the service must be
    // wanted by default.target to count as a logon schedule. A timer that does not parse leaves
    // the favourite out.
    if (const std::optional<std::string> timer =
            LisFichier(platform::JoinPath(env.dossierUnites, base + ".timer"))) {
      if (const std::optional<std::string> v = Valeur(*timer, "OnCalendar")) p = LisOnCalendar(*v);
    } else if (const std::optional<std::string> service =
                   LisFichier(platform::JoinPath(env.dossierUnites, e.name))) {
      if (Valeur(*service, "WantedBy") == "default.target") p = Planification{Frequence::Ouverture};
    }
    if (p) liste.push_back({*favorite, *p});
  }
  // Sorted by favourite name, byte by byte, as std::string compares.
  std::sort(liste.begin(), liste.end(), [](const FavoritePlanifiee& a, const FavoritePlanifiee& b) {
    return a.favorite < b.favorite;
  });
  return liste;
}

// --- Windows -------------------------------------------------------------------------------

namespace {

std::string FichierDefinition(const std::string& favorite, const EnvironnementPlanification& env,
                              std::string_view suffixe = "") {
  return platform::JoinPath(env.dossierDefinitions,
                            NomTacheWindows(favorite).substr(kDossierTachesWindows.size()) +
                                std::string(suffixe) + ".xml");
}

// The schedule of a definition as XmlTacheWindows writes it.
std::optional<Planification> LisDefinition(std::string_view xml) {
  // A logon trigger anywhere decides at once. Otherwise the time is read at fixed offsets: 15
  // bytes of "<StartBoundary>", then "YYYY-MM-DDTHH:MM:SS" (19 bytes), whose "HH:MM" starts at 11.
  if (xml.find("<LogonTrigger>") != std::string_view::npos) {
    return Planification{Frequence::Ouverture};
  }
  const std::size_t debut = xml.find("<StartBoundary>");
  if (debut == std::string_view::npos || xml.size() < debut + 15 + 19) return std::nullopt;
  std::optional<Planification> p = LisHeure(xml.substr(debut + 15 + 11, 5));
  if (!p) return std::nullopt;
  // A daily schedule carries ScheduleByDay; a weekly day is recognised only with the exact line
  // break and indentation XmlTacheWindows writes before it.
  if (xml.find("<ScheduleByDay>") != std::string_view::npos) return p;
  for (int i = 0; i < 7; ++i) {
    if (xml.find("<DaysOfWeek>\n          <" + std::string(kJoursWindows[i]) + " />") !=
        std::string_view::npos) {
      p->frequence = Frequence::Hebdomadaire;
      p->jour = i + 1;
      return p;
    }
  }
  return std::nullopt;
}

}  // namespace

ResultatPlanification PlanifieWindows(const std::string& favorite, const Planification& p,
                                      const EnvironnementPlanification& env) {
  ResultatPlanification r;
  if (favorite.empty()) {
    r.messages.push_back("Une tâche favorite sans nom ne peut pas être planifiée.");
    return r;
  }
  const std::string tache = NomTacheWindows(favorite);
  const std::string definition = FichierDefinition(favorite, env);
  // The new definition goes first to a separate ".nouvelle" file, so the kept definition of a
  // schedule in place is replaced only after the scheduler took the new one.
  const std::string nouvelle = FichierDefinition(favorite, env, ".nouvelle");
  // The current time fixes the first start; the text is written as UTF-16 with its mark.
  const std::string xml =
      EnUtf16(XmlTacheWindows(favorite, p, env.programme, env.utilisateur, platform::NowSeconds()));
  if (!platform::ForceDirectories(env.dossierDefinitions) ||
      !platform::WriteFileAtomically(nouvelle, xml)) {
    r.messages.push_back("La définition de la tâche " + Guillemets(tache) +
                         " n'a pas pu être écrite dans " + Guillemets(env.dossierDefinitions) +
                         ".");
    return r;
  }
  // /F replaces a task of the same name, so scheduling a favourite again overwrites its previous
  // schedule.
  const platform::CommandResult cree =
      Lance(env, {"schtasks", "/Create", "/TN", tache, "/XML", nouvelle, "/F"});
  const platform::Folder d = platform::Folder::Open(env.dossierDefinitions);
  const std::string nomNouvelle(platform::NamePart(nouvelle));
  if (!Reussi(cree)) {
    (void)d.DeleteFile(nomNouvelle);
    r.messages.push_back("Le Planificateur de tâches n'a pas créé la tâche " + Guillemets(tache) +
                         " : " + MessageOutil(cree, "schtasks"));
    return r;
  }
  // The definition kept is the one the scheduler holds, which the listing reads.
  const bool gardee =
      platform::WriteFileAtomically(definition, xml).status == platform::WriteStatus::kOk;
  (void)d.DeleteFile(nomNouvelle);
  // The task exists in the scheduler, so the result is done even when keeping its definition
  // failed; only the listing misses it then.
  r.fait = true;
  r.messages.push_back("La tâche favorite " + Guillemets(favorite) + " est planifiée " +
                       TextePlanification(p) + " (tâche " + Guillemets(tache) +
                       " du Planificateur de tâches).");
  if (!gardee) {
    r.messages.push_back("Sa définition n'a pas pu être gardée dans " +
                         Guillemets(env.dossierDefinitions) +
                         " : la liste des planifications ne la montrera pas.");
  }
  return r;
}

ResultatPlanification RetireWindows(const std::string& favorite,
                                    const EnvironnementPlanification& env) {
  ResultatPlanification r;
  const std::string tache = NomTacheWindows(favorite);
  const std::string definition = FichierDefinition(favorite, env);
  // The task is asked for first: one removed by hand in the scheduler leaves only its definition.
  const bool enregistree = Reussi(Lance(env, {"schtasks", "/Query", "/TN", tache}));
  // A definition file alone still counts as a schedule to remove.
  const bool gardee = platform::StatPath(definition, false).exists;
  if (!enregistree && !gardee) {
    r.messages.push_back("La tâche favorite " + Guillemets(favorite) + " n'est pas planifiée.");
    return r;
  }
  // A scheduler refusal returns before the definition is touched, so it remains while the task
  // does.
  if (enregistree) {
    const platform::CommandResult retiree = Lance(env, {"schtasks", "/Delete", "/TN", tache, "/F"});
    if (!Reussi(retiree)) {
      r.messages.push_back("Le Planificateur de tâches n'a pas supprimé la tâche " +
                           Guillemets(tache) + " : " + MessageOutil(retiree, "schtasks"));
      return r;
    }
  }
  // The deletion is not checked: the task is already gone, and the listing asks the scheduler
  // before showing a definition.
  if (gardee) {
    (void)platform::Folder::Open(env.dossierDefinitions)
        .DeleteFile(std::string(platform::NamePart(definition)));
  }
  r.fait = true;
  r.messages.push_back("La planification de la tâche favorite " + Guillemets(favorite) +
                       " est retirée.");
  return r;
}

std::vector<FavoritePlanifiee> ListeWindows(const EnvironnementPlanification& env) {
  std::vector<FavoritePlanifiee> liste;
  const platform::Folder d = platform::Folder::Open(env.dossierDefinitions);
  std::vector<platform::DirEntry> entrees;
  if (!d.ok() || !d.Read(entrees)) return liste;
  for (const platform::DirEntry& e : entrees) {
    const std::string_view nom = e.name;
    // Kept definitions and leftover ".nouvelle.xml" files both end in ".xml"; the latter are
    // skipped.
    if (e.type != platform::EntryType::File || !nom.ends_with(".xml") ||
        nom.ends_with(".nouvelle.xml")) {
      continue;
    }
    // The favourite shown is the file name without ".xml", that is, the cleaned name.
    const std::string favorite(nom.substr(0, nom.size() - 4));
    const std::optional<std::string> octets =
        LisFichier(platform::JoinPath(env.dossierDefinitions, e.name));
    // A file that cannot be read, is not UTF-16 with its mark, or does not parse is skipped; each
    // remaining one costs a schtasks /Query.
    const std::optional<std::string> xml = octets ? DepuisUtf16(*octets) : std::nullopt;
    const std::optional<Planification> p = xml ? LisDefinition(*xml) : std::nullopt;
    // Only what the scheduler still holds: a task removed by hand is no schedule.
    if (!p || !Reussi(Lance(env, {"schtasks", "/Query", "/TN", NomTacheWindows(favorite)}))) {
      continue;
    }
    liste.push_back({favorite, *p});
  }
  std::sort(liste.begin(), liste.end(), [](const FavoritePlanifiee& a, const FavoritePlanifiee& b) {
    return a.favorite < b.favorite;
  });
  return liste;
}

// --- The running system's ------------------------------------------------------------------

ResultatPlanification Planifie(const std::string& favorite, const Planification& p,
                               const EnvironnementPlanification& env) {
#ifdef _WIN32
  return PlanifieWindows(favorite, p, env);
#else
  return PlanifieSystemd(favorite, p, env);
#endif
}

ResultatPlanification RetirePlanification(const std::string& favorite,
                                          const EnvironnementPlanification& env) {
#ifdef _WIN32
  return RetireWindows(favorite, env);
#else
  return RetireSystemd(favorite, env);
#endif
}

std::vector<FavoritePlanifiee> ListePlanifications(const EnvironnementPlanification& env) {
#ifdef _WIN32
  return ListeWindows(env);
#else
  return ListeSystemd(env);
#endif
}

}  // namespace quernel
