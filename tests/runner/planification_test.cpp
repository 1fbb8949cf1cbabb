// Scheduling a favourite: the units and the task definition as text, and what is done with the
// system's tools, which a fake stands for (no test calls systemctl or schtasks). Paris time.
#include "runner/planification.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/folder.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace quernel {
namespace {

using namespace std::string_literals;
using test::ReadFileBytes;
using test::ScopedTempDir;

// Records every command; answers each with `reponse`, by default an exit status of 0.
class CommandesEnregistrees : public Commandes {
 public:
  // The arguments are recorded before the answer is computed, so appels also lists commands that a
  // test scripts to fail, in the order they were run.
  platform::CommandResult Lance(const std::vector<std::string>& arguments) override {
    appels.push_back(arguments);
    return reponse(arguments);
  }
  std::vector<std::vector<std::string>> appels;
  // By default every command succeeds with exit status 0 and no output. Tests replace this to fail
  // chosen commands by looking at their arguments.
  std::function<platform::CommandResult(const std::vector<std::string>&)> reponse =
      [](const std::vector<std::string>&) {
        return platform::CommandResult{true, 0, "", 0};
      };
};

// Builds a result like the default answer, but with the given exit status and output.
platform::CommandResult Code(int code, std::string sortie = "") {
  return platform::CommandResult{true, code, std::move(sortie), 0};
}

// The fields are, in order, frequency, day, hour and minute. Days run from 1 for Monday to 7 for
// Sunday, as the LisJour table shows; daily schedules carry day 1.
Planification Quotidienne(int h, int m) { return {Frequence::Quotidienne, 1, h, m}; }
Planification Hebdomadaire(int jour, int h, int m) { return {Frequence::Hebdomadaire, jour, h, m}; }
// The list tests compare read-back logon schedules with this constant, so reading back must yield
// day 1, hour 0 and minute 0 for them.
const Planification kOuverture{Frequence::Ouverture, 1, 0, 0};

// LisHeure takes a one- or two-digit hour from 0 to 23, a colon and exactly two minute digits, and
// nothing around them. A trailing blank, a third hour digit or 24:00 is refused.
TEST(PlanificationTest, HoursAndDaysAsTheOptionsTakeThem) {
  struct Cas {
    const char* texte;
    std::optional<std::pair<int, int>> heure;
  };
  const Cas heures[] = {
      {"02:30", std::pair{2, 30}},  {"2:30", std::pair{2, 30}}, {"00:00", std::pair{0, 0}},
      {"23:59", std::pair{23, 59}}, {"24:00", std::nullopt},    {"12:60", std::nullopt},
      {"1230", std::nullopt},       {"12:3", std::nullopt},     {"012:30", std::nullopt},
      {"-1:30", std::nullopt},      {"12:30 ", std::nullopt},   {"", std::nullopt},
      {":30", std::nullopt},        {"a2:30", std::nullopt},
  };
  for (const Cas& c : heures) {
    const std::optional<Planification> p = LisHeure(c.texte);
    ASSERT_EQ(p.has_value(), c.heure.has_value()) << c.texte;
    if (p) {
      EXPECT_EQ(std::pair(p->heure, p->minute), *c.heure) << c.texte;
    }
  }
  // LisJour ignores case and takes full French or English day names and the English three-letter
  // forms. It refuses the French short forms, digits and surrounding blanks.
  struct Jour {
    const char* texte;
    std::optional<int> jour;
  };
  const Jour jours[] = {
      {"lundi", 1},        {"Mardi", 2},
      {"MERCREDI", 3},     {"jeudi", 4},
      {"vendredi", 5},     {"samedi", 6},
      {"dimanche", 7},     {"monday", 1},
      {"Sunday", 7},       {"sun", 7},
      {"Wed", 3},          {"lun", std::nullopt},
      {"", std::nullopt},  {"lundi ", std::nullopt},
      {"8", std::nullopt},
  };
  for (const Jour& j : jours) EXPECT_EQ(LisJour(j.texte), j.jour) << j.texte;
  // Hour and minute are zero-padded: Hebdomadaire(3, 7, 5) reads "chaque mercredi à 07:05".
  EXPECT_EQ(TextePlanification(Quotidienne(2, 30)), "chaque jour à 02:30");
  EXPECT_EQ(TextePlanification(Hebdomadaire(3, 7, 5)), "chaque mercredi à 07:05");
  EXPECT_EQ(TextePlanification(kOuverture), "à l'ouverture de session");
}

// The rules of systemd-escape for a unit name, and back.
TEST(SystemdTest, UnitNamesEscapedAsSystemdEscapeDoes) {
  // Each case is checked both ways. '/' becomes '-', and a real '-' is escaped as \x2d so the two
  // stay apart. A leading '.' is escaped. Every other byte outside letters, digits, ':', '_' and
  // an inner '.' is escaped as lowercase \xNN, one escape per UTF-8 byte.
  struct Cas {
    std::string texte;
    std::string echappe;
  };
  const Cas cas[] = {
      {"sauvegarde.txt", "sauvegarde.txt"},
      {"Hallöchen, Meister", "Hall\\xc3\\xb6chen\\x2c\\x20Meister"},
      {"a-b", "a\\x2db"},
      {".cache", "\\x2ecache"},
      {"a/b", "a-b"},
      {"x:y_z", "x:y_z"},
      {"%h $HOME \\ \"", "\\x25h\\x20\\x24HOME\\x20\\x5c\\x20\\x22"},
      {"\n", "\\x0a"},
      {"", ""},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(EchappeSystemd(c.texte), c.echappe) << c.texte;
    EXPECT_EQ(DesechappeSystemd(c.echappe), c.texte) << c.echappe;
  }
  // Texts that no escaping gives.
  for (const char* t : {"a\\x2", "a\\xZZ", "a\\y41", "a b", "\\x41", "a\\x2Eb", ".a"}) {
    // Refusing such texts keeps unescaping one-to-one with escaping.
    EXPECT_EQ(DesechappeSystemd(t), std::nullopt) << t;
  }
  // The favourite's own '-' is escaped, so the hyphen of the prefix is the only plain one in the
  // unit name.
  EXPECT_EQ(NomUniteSystemd("nuit-1.txt"), "quernel-nuit\\x2d1.txt");
}

// A daily schedule gives a oneshot service that runs the program with run --favorite, both quoted.
// Its timer fires on an OnCalendar pattern at the given hour with seconds at 00, is Persistent,
// and is installed in timers.target.
TEST(SystemdTest, TheUnitsOfADailyWeeklyAndLogonSchedule) {
  const UnitesSystemd quotidienne =
      UnitesPour("sauvegarde.txt", Quotidienne(2, 30), "/usr/bin/quernel-cli");
  EXPECT_EQ(quotidienne.service,
            "[Unit]\n"
            "Description=Quernel : tâche favorite \"sauvegarde.txt\"\n"
            "\n"
            "[Service]\n"
            "Type=oneshot\n"
            "ExecStart=\"/usr/bin/quernel-cli\" run --favorite \"sauvegarde.txt\"\n");
  EXPECT_EQ(quotidienne.timer,
            "[Unit]\n"
            "Description=Quernel : tâche favorite \"sauvegarde.txt\", chaque jour à 02:30\n"
            "\n"
            "[Timer]\n"
            "OnCalendar=*-*-* 02:30:00\n"
            "Persistent=true\n"
            "\n"
            "[Install]\n"
            "WantedBy=timers.target\n");
  const UnitesSystemd hebdomadaire =
      UnitesPour("photos", Hebdomadaire(7, 23, 5), "/usr/bin/quernel-cli");
  // A weekly timer puts the English short day name before the date pattern: day 7 at 23:05 gives
  // "Sun *-*-* 23:05:00".
  EXPECT_NE(hebdomadaire.timer.find("\nOnCalendar=Sun *-*-* 23:05:00\nPersistent=true\n"),
            std::string::npos)
      << hebdomadaire.timer;
  // A logon schedule has no timer text; its service carries the [Install] section itself, under
  // default.target.
  const UnitesSystemd ouverture = UnitesPour("photos", kOuverture, "/usr/bin/quernel-cli");
  EXPECT_EQ(ouverture.timer, "");
  EXPECT_TRUE(ouverture.service.ends_with(
      "ExecStart=\"/usr/bin/quernel-cli\" run --favorite \"photos\"\n\n[Install]\n"
      "WantedBy=default.target\n"))
      << ouverture.service;
}

// What systemd would expand or undo in a value is written so that the favourite's name and the
// program's path reach quernel-cli as they are.
TEST(SystemdTest, NamesThatSystemdWouldReadOtherwise) {
  // In ExecStart, '%' is doubled in both the path and the name, '$' is doubled, quotes and
  // backslashes get a backslash, and the newline becomes \x0a. In Description only '%' is doubled
  // and the newline is written as \n, while '$' and the quotes stay raw.
  const UnitesSystemd u =
      UnitesPour("50% \"été\" $HOME\\a\nb", Quotidienne(1, 0), "/opt/mon quernel/%i/quernel-cli");
  EXPECT_NE(u.service.find("\nExecStart=\"/opt/mon quernel/%%i/quernel-cli\" run --favorite "
                           "\"50%% \\\"été\\\" $$HOME\\\\a\\x0ab\"\n"),
            std::string::npos)
      << u.service;
  EXPECT_NE(
      u.service.find("\nDescription=Quernel : tâche favorite \"50%% \"été\" $HOME\\a\\nb\"\n"),
      std::string::npos)
      << u.service;
}

// The files and calls of the systemd form, which only Linux uses: on Windows, the '\' of its
// unit names ("quernel-a\x2db.txt.timer") is a delimiter, and such a file cannot be made.
class SystemdFixture : public ::testing::Test {
 protected:
  // The fixture skips on Windows, as its leading comment gives the reason.
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "the systemd form is Linux's: its unit names hold '\\', a delimiter here";
#endif
  }
  // The units go to a temporary folder, and env.commandes points at the recorder, so no real
  // systemctl runs. Both live in the fixture, so the pointer stays valid for the whole test.
  SystemdFixture() {
    env.commandes = &commandes;
    env.dossierUnites = t.Path("config/systemd/user");
    env.programme = "/usr/bin/quernel-cli";
  }
  std::string Unite(const std::string& nom) const {
    return platform::JoinPath(env.dossierUnites, nom);
  }

  ScopedTempDir t;
  CommandesEnregistrees commandes;
  EnvironnementPlanification env;
};

// daemon-reload comes before enable --now, so the manager knows the new files when the timer is
// enabled. An empty aFaire means no step is left to the user. The files written equal UnitesPour's
// texts, and ListeSystemd reads the schedule back.
TEST_F(SystemdFixture, ScheduledAndEnabledThroughTheRunningManager) {
  const ResultatPlanification r = PlanifieSystemd("nuit.txt", Quotidienne(2, 30), env);
  EXPECT_TRUE(r.fait);
  EXPECT_EQ(r.aFaire, "");
  EXPECT_EQ(r.messages, std::vector<std::string>{
                            "La tâche favorite \"nuit.txt\" est planifiée chaque jour à 02:30 "
                            "(minuterie systemd \"quernel-nuit.txt.timer\")."});
  EXPECT_EQ(commandes.appels,
            (std::vector<std::vector<std::string>>{
                {"systemctl", "--user", "daemon-reload"},
                {"systemctl", "--user", "enable", "--now", "quernel-nuit.txt.timer"}}));
  const UnitesSystemd u = UnitesPour("nuit.txt", Quotidienne(2, 30), env.programme);
  EXPECT_EQ(ReadFileBytes(Unite("quernel-nuit.txt.service")), u.service);
  EXPECT_EQ(ReadFileBytes(Unite("quernel-nuit.txt.timer")), u.timer);
  EXPECT_EQ(ListeSystemd(env), (std::vector<FavoritePlanifiee>{{"nuit.txt", Quotidienne(2, 30)}}));
}

TEST_F(SystemdFixture, WithoutAManagerTheOneCommandThatEnablesIt) {
  // Every command fails as it does with no user manager. Scheduling still counts as done because
  // the units are on disk. Only the first command is tried, and aFaire gives the enable command
  // with the unit name in single quotes.
  commandes.reponse = [](const std::vector<std::string>&) {
    return Code(1, "Failed to connect to bus: No medium found");
  };
  const ResultatPlanification r = PlanifieSystemd("a-b.txt", Hebdomadaire(1, 6, 0), env);
  EXPECT_TRUE(r.fait);
  EXPECT_EQ(r.aFaire, "systemctl --user enable --now 'quernel-a\\x2db.txt.timer'");
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0],
            "La tâche favorite \"a-b.txt\" est planifiée chaque lundi à 06:00 (minuterie systemd "
            "\"quernel-a\\x2db.txt.timer\"), mais aucun gestionnaire de services de l'utilisateur "
            "ne répond : pour l'activer, lancez :");
  EXPECT_EQ(commandes.appels.size(), 1u);
  EXPECT_TRUE(test::Exists(Unite("quernel-a\\x2db.txt.timer")));
}

TEST_F(SystemdFixture, AnActivationRefusedIsSaidWithTheToolsWords) {
  // Only enable fails. For a logon schedule, enable targets the .service without --now because
  // there is no timer. The tool's output is joined onto one line, with the inner newline turned
  // into a blank and the trailing one dropped.
  commandes.reponse = [](const std::vector<std::string>& a) {
    return a[2] == "enable" ? Code(1, "Failed to enable unit:\nUnit file is masked.\n") : Code(0);
  };
  const ResultatPlanification r = PlanifieSystemd("nuit.txt", kOuverture, env);
  EXPECT_FALSE(r.fait);
  EXPECT_EQ(commandes.appels.back(), (std::vector<std::string>{"systemctl", "--user", "enable",
                                                               "quernel-nuit.txt.service"}));
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0],
            "Les unités de la tâche favorite \"nuit.txt\" sont écrites dans \"" +
                env.dossierUnites +
                "\", mais leur activation a échoué : systemctl a répondu 1 : Failed to enable "
                "unit: Unit file is masked.");
}

// A new schedule replaces the old one: a logon schedule leaves no timer behind, and the other way.
TEST_F(SystemdFixture, ANewScheduleReplacesTheOld) {
  // A daily schedule and a hand-made enablement link come first; switching the favourite to logon
  // must remove both the timer file and the link. The link check runs only when MakeLink gave no
  // reason, that is, when the link could be made.
  ASSERT_TRUE(PlanifieSystemd("nuit.txt", Quotidienne(2, 30), env).fait);
  t.MakeDir("config/systemd/user/timers.target.wants");
  bool lien = true;
  const std::string pourquoi = test::MakeLink(
      Unite("quernel-nuit.txt.timer"), Unite("timers.target.wants/quernel-nuit.txt.timer"), lien);
  // Clearing the record makes front() the first command of the second scheduling, which must be
  // disabling the old timer.
  commandes.appels.clear();
  ASSERT_TRUE(PlanifieSystemd("nuit.txt", kOuverture, env).fait);
  EXPECT_FALSE(test::Exists(Unite("quernel-nuit.txt.timer")));
  if (pourquoi.empty()) {
    EXPECT_FALSE(
        platform::StatPath(Unite("timers.target.wants/quernel-nuit.txt.timer"), false).exists);
  }
  EXPECT_EQ(commandes.appels.front(),
            (std::vector<std::string>{"systemctl", "--user", "disable", "--now",
                                      "quernel-nuit.txt.timer"}));
  EXPECT_EQ(ListeSystemd(env), (std::vector<FavoritePlanifiee>{{"nuit.txt", kOuverture}}));
}

// The timer is disabled with --now but the service without it, so a run already under way goes on;
// daemon-reload comes last. Unit files that are not the favourite's stay. A second removal finds
// nothing and is not done.
TEST_F(SystemdFixture, RemovedWithoutStoppingARunUnderWay) {
  ASSERT_TRUE(PlanifieSystemd("nuit.txt", Quotidienne(2, 30), env).fait);
  ASSERT_TRUE(PlanifieSystemd("photos", kOuverture, env).fait);
  t.WriteFile("config/systemd/user/autre.service", "[Service]\n");
  commandes.appels.clear();
  const ResultatPlanification r = RetireSystemd("nuit.txt", env);
  EXPECT_TRUE(r.fait);
  EXPECT_EQ(r.messages, std::vector<std::string>{
                            "La planification de la tâche favorite \"nuit.txt\" est retirée."});
  EXPECT_EQ(commandes.appels,
            (std::vector<std::vector<std::string>>{
                {"systemctl", "--user", "disable", "--now", "quernel-nuit.txt.timer"},
                {"systemctl", "--user", "disable", "quernel-nuit.txt.service"},
                {"systemctl", "--user", "daemon-reload"}}));
  EXPECT_FALSE(test::Exists(Unite("quernel-nuit.txt.timer")));
  EXPECT_FALSE(test::Exists(Unite("quernel-nuit.txt.service")));
  EXPECT_TRUE(test::Exists(Unite("autre.service")));
  EXPECT_EQ(ListeSystemd(env), (std::vector<FavoritePlanifiee>{{"photos", kOuverture}}));

  const ResultatPlanification absente = RetireSystemd("nuit.txt", env);
  EXPECT_FALSE(absente.fait);
  EXPECT_EQ(absente.messages,
            std::vector<std::string>{"La tâche favorite \"nuit.txt\" n'est pas planifiée."});
}

// Scheduling runs in reverse order, but the list comes sorted by name, by bytes: "été" ends up
// last because its first byte is above ASCII. Of the two stray files, one name does not unescape
// and the other is a service alone; neither is listed.
TEST_F(SystemdFixture, TheListReadsBackEveryScheduleInTheOrderOfNames) {
  const std::vector<FavoritePlanifiee> attendues = {
      {"a-b c.txt", Hebdomadaire(5, 18, 45)},
      {"nuit.txt", Quotidienne(2, 30)},
      {"photos", kOuverture},
      {"été", Hebdomadaire(7, 0, 0)},
  };
  for (auto it = attendues.rbegin(); it != attendues.rend(); ++it) {
    ASSERT_TRUE(PlanifieSystemd(it->favorite, it->planification, env).fait) << it->favorite;
  }
  // What is not one of ours is no schedule.
  t.WriteFile("config/systemd/user/quernel-\\xZZ.service", "");
  t.WriteFile("config/systemd/user/quernel-sans-minuterie.service", "[Service]\n");
  EXPECT_EQ(ListeSystemd(env), attendues);
}

// An empty name and a 240-character name are refused before any command runs or the unit folder is
// made. The 240-character name is one character past the limit given below.
TEST_F(SystemdFixture, NamesThatCannotBeUnits) {
  EXPECT_FALSE(PlanifieSystemd("", Quotidienne(2, 30), env).fait);
  const ResultatPlanification longue =
      PlanifieSystemd(std::string(240, 'x'), Quotidienne(2, 30), env);
  EXPECT_FALSE(longue.fait);
  EXPECT_TRUE(commandes.appels.empty());
  EXPECT_FALSE(test::Exists(env.dossierUnites));
  // 255 with its suffix is systemd's limit: 239 characters of name reach it exactly.
  EXPECT_TRUE(PlanifieSystemd(std::string(255 - 8 - 8, 'x'), Quotidienne(2, 30), env).fait);
}

TEST(WindowsTest, TaskNamesHoldNoCharacterTheSchedulerRefuses) {
  EXPECT_EQ(NomTacheWindows("sauvegarde.txt"), "\\Quernel\\sauvegarde.txt");
  EXPECT_EQ(NomTacheWindows("a\\b/c:d*e?f\"g<h>i|j\x01k été"),
            "\\Quernel\\a_b_c_d_e_f_g_h_i_j_k été");
}

// 14/03/2025 at 01:00 in Paris (00:00 UTC): a start at 02:30 is that very day, one at 00:30 the
// next.
constexpr std::int64_t k14Mars0100 = 1741910400;

// StartBoundary is local time with no zone: 02:30 is still ahead at the given instant, so it falls
// on that same day. The description escapes quotes as &quot;. Arguments give the name unquoted
// when it holds no blank. The task runs as the given user with an interactive token and the least
// privilege.
TEST(WindowsTest, TheDefinitionOfADailyTask) {
  const std::string xml =
      XmlTacheWindows("sauvegarde.txt", Quotidienne(2, 30),
                      "C:\\Program Files\\Quernel\\quernel-cli.exe", "PC\\léa", k14Mars0100);
  EXPECT_EQ(
      xml,
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
      "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
      "  <RegistrationInfo>\n"
      "    <Author>Quernel</Author>\n"
      "    <Description>Quernel : tâche favorite &quot;sauvegarde.txt&quot;, chaque jour à "
      "02:30</Description>\n"
      "    <URI>\\Quernel\\sauvegarde.txt</URI>\n"
      "  </RegistrationInfo>\n"
      "  <Triggers>\n"
      "    <CalendarTrigger>\n"
      "      <StartBoundary>2025-03-14T02:30:00</StartBoundary>\n"
      "      <Enabled>true</Enabled>\n"
      "      <ScheduleByDay>\n"
      "        <DaysInterval>1</DaysInterval>\n"
      "      </ScheduleByDay>\n"
      "    </CalendarTrigger>\n"
      "  </Triggers>\n"
      "  <Principals>\n"
      "    <Principal id=\"Author\">\n"
      "      <UserId>PC\\léa</UserId>\n"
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
      "      <Command>C:\\Program Files\\Quernel\\quernel-cli.exe</Command>\n"
      "      <Arguments>run --favorite sauvegarde.txt</Arguments>\n"
      "    </Exec>\n"
      "  </Actions>\n"
      "</Task>\n");
}

// StartBoundary is the next time the clock shows 00:30, which is the following day and not the
// next Tuesday. ScheduleByWeek picks the weekday, so day 2 gives <Tuesday />.
TEST(WindowsTest, WeeklyAndLogonTriggersAndTheFirstStart) {
  const std::string hebdo =
      XmlTacheWindows("n", Hebdomadaire(2, 0, 30), "q.exe", "PC\\u", k14Mars0100);
  EXPECT_NE(hebdo.find("      <StartBoundary>2025-03-15T00:30:00</StartBoundary>\n"
                       "      <Enabled>true</Enabled>\n"
                       "      <ScheduleByWeek>\n"
                       "        <DaysOfWeek>\n"
                       "          <Tuesday />\n"
                       "        </DaysOfWeek>\n"
                       "        <WeeksInterval>1</WeeksInterval>\n"
                       "      </ScheduleByWeek>\n"),
            std::string::npos)
      << hebdo;
  // A start at this very minute is the next day's.
  EXPECT_NE(XmlTacheWindows("n", Quotidienne(1, 0), "q.exe", "PC\\u", k14Mars0100)
                .find("<StartBoundary>2025-03-15T01:00:00</StartBoundary>"),
            std::string::npos);
  // A logon schedule gets a LogonTrigger for the user and no CalendarTrigger at all.
  const std::string ouverture = XmlTacheWindows("n", kOuverture, "q.exe", "PC\\u", k14Mars0100);
  EXPECT_NE(ouverture.find("  <Triggers>\n"
                           "    <LogonTrigger>\n"
                           "      <Enabled>true</Enabled>\n"
                           "      <UserId>PC\\u</UserId>\n"
                           "    </LogonTrigger>\n"
                           "  </Triggers>\n"),
            std::string::npos)
      << ouverture;
  EXPECT_EQ(ouverture.find("CalendarTrigger"), std::string::npos);
}

// The name holds a blank, so Arguments wraps it in &quot;. The XML escapes &, <, > and '. The URI
// turns < and > into '_' before escaping, while & and ' stay. The command path is escaped but not
// quoted.
TEST(WindowsTest, NamesAndPathsEscapedForXmlAndTheCommandLine) {
  const std::string xml = XmlTacheWindows("R&D <2025> l'été.txt", Quotidienne(2, 30),
                                          "C:\\A&B\\quernel-cli.exe", "PC\\u", k14Mars0100);
  EXPECT_NE(xml.find("<Arguments>run --favorite &quot;R&amp;D &lt;2025&gt; l&apos;été.txt&quot;"
                     "</Arguments>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<Command>C:\\A&amp;B\\quernel-cli.exe</Command>"), std::string::npos);
  EXPECT_NE(xml.find("<URI>\\Quernel\\R&amp;D _2025_ l&apos;été.txt</URI>"), std::string::npos);
  // Control characters cannot stand in XML 1.0 at all.
  EXPECT_NE(XmlTacheWindows("a\x01"
                            "b",
                            kOuverture, "q.exe", "u", 0)
                .find("a_b"),
            std::string::npos);
}

// EnUtf16 writes the byte-order mark and then little-endian units, with a surrogate pair above
// U+FFFF. DepuisUtf16 turns each case back into the same UTF-8.
TEST(WindowsTest, Utf16WithItsByteOrderMarkAndBack) {
  struct Cas {
    std::string utf8;
    std::string utf16;
  };
  const Cas cas[] = {
      {"", "\xFF\xFE"},
      {"A",
       "\xFF\xFE"
       "A\x00"s},
      {"é", "\xFF\xFE\xE9\x00"s},
      {"€", "\xFF\xFE\xAC\x20"},
      {"\xF0\x9F\x98\x80", "\xFF\xFE\x3D\xD8\x00\xDE"s},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(EnUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(DepuisUtf16(c.utf16), c.utf8) << c.utf8;
  }
  // No byte-order mark, an odd length, a low surrogate alone, a high one not followed by a low one.
  for (const std::string& refuse : {"A\x00"s,
                                    "\xFF\xFE"
                                    "A"s,
                                    "\xFF\xFE\x00\xDC"s,
                                    "\xFF\xFE\x3D\xD8"
                                    "A\x00"s,
                                    "\xFF\xFE\x3D\xD8"s}) {
    // The refused inputs are not printable, so only their size is streamed on failure.
    EXPECT_EQ(DepuisUtf16(refuse), std::nullopt) << refuse.size();
  }
}

class WindowsFixture : public ::testing::Test {
 protected:
  // Windows needs a folder of definitions, the program path and the user who owns the task; the
  // systemd folder is not used.
  WindowsFixture() {
    env.commandes = &commandes;
    env.dossierDefinitions = t.Path("données/Planifications");
    env.programme = "C:\\Quernel\\quernel-cli.exe";
    env.utilisateur = "PC\\léa";
  }
  std::string Definition(const std::string& nom) const {
    return platform::JoinPath(env.dossierDefinitions, nom);
  }

  ScopedTempDir t;
  CommandesEnregistrees commandes;
  EnvironnementPlanification env;
};

// The answer reads the file named after /XML while schtasks is running, because that temporary
// file is gone once scheduling ends. After success its bytes are kept under "<name>.xml", and
// ListeWindows reads the schedule back from them.
TEST_F(WindowsFixture, CreatedFromItsDefinitionWhichIsKept) {
  std::string definitionVue;
  commandes.reponse = [&](const std::vector<std::string>& a) {
    if (a[1] == "/Create") definitionVue = ReadFileBytes(a[5]);
    return Code(0);
  };
  const ResultatPlanification r = PlanifieWindows("nuit.txt", Hebdomadaire(6, 22, 0), env);
  EXPECT_TRUE(r.fait);
  EXPECT_EQ(r.messages, std::vector<std::string>{
                            "La tâche favorite \"nuit.txt\" est planifiée chaque samedi à 22:00 "
                            "(tâche \"\\Quernel\\nuit.txt\" du Planificateur de tâches)."});
  ASSERT_EQ(commandes.appels.size(), 1u);
  EXPECT_EQ(commandes.appels[0],
            (std::vector<std::string>{"schtasks", "/Create", "/TN", "\\Quernel\\nuit.txt", "/XML",
                                      Definition("nuit.txt.nouvelle.xml"), "/F"}));
  // schtasks was given the definition in UTF-16, which stays as the one the scheduler holds.
  const std::optional<std::string> xml = DepuisUtf16(definitionVue);
  ASSERT_TRUE(xml.has_value());
  EXPECT_NE(xml->find("<Saturday />"), std::string::npos);
  EXPECT_NE(xml->find("<Arguments>run --favorite nuit.txt</Arguments>"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(Definition("nuit.txt.xml")), definitionVue);
  EXPECT_FALSE(test::Exists(Definition("nuit.txt.nouvelle.xml")));
  EXPECT_EQ(ListeWindows(env),
            (std::vector<FavoritePlanifiee>{{"nuit.txt", Hebdomadaire(6, 22, 0)}}));
}

// A refusal of the scheduler changes nothing: the former definition, if any, stays.
TEST_F(WindowsFixture, ARefusalKeepsTheFormerSchedule) {
  // When schtasks refuses, the former "nuit.txt.xml" is unchanged and no temporary file is left.
  // The refusal message drops the tool's trailing "\r\n".
  ASSERT_TRUE(PlanifieWindows("nuit.txt", Quotidienne(2, 30), env).fait);
  const std::string avant = ReadFileBytes(Definition("nuit.txt.xml"));
  commandes.reponse = [](const std::vector<std::string>& a) {
    return a[1] == "/Create" ? Code(1, "ERREUR : Accès refusé.\r\n") : Code(0);
  };
  const ResultatPlanification r = PlanifieWindows("nuit.txt", kOuverture, env);
  EXPECT_FALSE(r.fait);
  EXPECT_EQ(r.messages, std::vector<std::string>{
                            "Le Planificateur de tâches n'a pas créé la tâche "
                            "\"\\Quernel\\nuit.txt\" : schtasks a répondu 1 : ERREUR : Accès "
                            "refusé."});
  EXPECT_EQ(ReadFileBytes(Definition("nuit.txt.xml")), avant);
  EXPECT_EQ(test::ListTree(env.dossierDefinitions), std::vector<std::string>{"nuit.txt.xml"});
}

// Removal queries the task before deleting it with /F, then removes its definition; other
// definitions stay. When the query fails and no definition exists, removal reports that nothing is
// scheduled.
TEST_F(WindowsFixture, RemovedFromTheSchedulerThenItsDefinition) {
  ASSERT_TRUE(PlanifieWindows("nuit.txt", Quotidienne(2, 30), env).fait);
  ASSERT_TRUE(PlanifieWindows("photos", kOuverture, env).fait);
  commandes.appels.clear();
  const ResultatPlanification r = RetireWindows("nuit.txt", env);
  EXPECT_TRUE(r.fait);
  EXPECT_EQ(commandes.appels, (std::vector<std::vector<std::string>>{
                                  {"schtasks", "/Query", "/TN", "\\Quernel\\nuit.txt"},
                                  {"schtasks", "/Delete", "/TN", "\\Quernel\\nuit.txt", "/F"}}));
  EXPECT_EQ(test::ListTree(env.dossierDefinitions), std::vector<std::string>{"photos.xml"});

  // Not in the scheduler and no definition: nothing is scheduled.
  commandes.reponse = [](const std::vector<std::string>&) { return Code(1); };
  const ResultatPlanification absente = RetireWindows("nuit.txt", env);
  EXPECT_FALSE(absente.fait);
  EXPECT_EQ(absente.messages,
            std::vector<std::string>{"La tâche favorite \"nuit.txt\" n'est pas planifiée."});
}

// The scheduler is the truth: a task removed by hand is not listed, though its definition stays.
TEST_F(WindowsFixture, TheListShowsOnlyWhatTheSchedulerHolds) {
  // Only definitions whose task answers /Query are listed; a[3] is the name after /TN. "photos"
  // fails its query and the file that is not UTF-16 yields no schedule, so the list keeps two
  // entries in name order.
  ASSERT_TRUE(PlanifieWindows("nuit.txt", Quotidienne(2, 30), env).fait);
  ASSERT_TRUE(PlanifieWindows("photos", kOuverture, env).fait);
  ASSERT_TRUE(PlanifieWindows("été", Hebdomadaire(7, 9, 15), env).fait);
  t.WriteFile("données/Planifications/abîmé.xml", "pas de l'UTF-16");
  commandes.reponse = [](const std::vector<std::string>& a) {
    return Code(a[3] == "\\Quernel\\photos" ? 1 : 0);
  };
  EXPECT_EQ(ListeWindows(env), (std::vector<FavoritePlanifiee>{
                                   {"nuit.txt", Quotidienne(2, 30)},
                                   {"été", Hebdomadaire(7, 9, 15)},
                               }));
}

}  // namespace
}  // namespace quernel
