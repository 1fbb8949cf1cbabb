// The record of one run, as scripts read it: a JSON object beside the run's report in the history
// (historique.h), whose schema is docs/enregistrement.schema.json.
//
//   started, ended   ISO 8601 local time with its offset ("2025-03-14T02:30:00+01:00")
//   task_files       the task files run, as paths; favorites: the favourites run, by name
//   exit_status      what `quernel-cli run` answers for that run (0, 1, 2 or 3)
//   stopped          the run was stopped (a signal, the window's stop button)
//   tasks            the active lines the run reached, in order: number (the line's number in
//                    the list, from 1), line (as written), kind (its keyword, "CopieDossier"...),
//                    copied, deleted, failed (file counts, 0 where they do not apply), errors
//                    (the task's error lines, as in the report), trashed (only for a task that
//                    sent files to the trash: each file's original path, its trash_path and its
//                    trash; a path that is not valid UTF-8 also as original_base64 or
//                    trash_path_base64)
//
// Every text is kept as UTF-8. A task line that is not valid UTF-8 is written in `line` with each
// byte outside a valid sequence replaced by U+FFFD, and exactly, as its bytes in base 64
// (RFC 4648, with padding), in a key `line_base64` that only such a line has. Other texts (paths,
// names, error lines) that are not valid UTF-8 are written with the same replacement; the report
// beside the record keeps their bytes.
#ifndef QUERNEL_RUNNER_ENREGISTREMENT_H_
#define QUERNEL_RUNNER_ENREGISTREMENT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quernel {

// A file a task sent to the trash: its path before, its path in the trash, the trash.
struct FichierCorbeille {
  std::string original;
  std::string chemin;
  std::string corbeille;
  bool operator==(const FichierCorbeille&) const = default;
};

// One active line of the run.
struct TacheExecutee {
  int numero = 0;     // its number in the task list, from 1
  std::string ligne;  // the line as written
  std::string genre;  // its keyword without the separator: "CopieDossier", "Exec"...
  std::int64_t copies = 0;
  std::int64_t supprimes = 0;
  std::int64_t echecs = 0;           // the files that could not be copied, deleted or changed
  std::vector<std::string> erreurs;  // the task's error lines, as the report has them
  // The files it sent to the trash (a run with the trash on), for undo; absent from the JSON
  // when empty.
  std::vector<FichierCorbeille> corbeille;
  bool operator==(const TacheExecutee&) const = default;
};

struct EnregistrementExecution {
  std::int64_t debut = 0;  // seconds since 1970-01-01 UTC
  std::int64_t fin = 0;
  std::vector<std::string> fichiers;   // the task files, as paths
  std::vector<std::string> favorites;  // the favourites, by name
  int codeSortie = 0;                  // the exit status of `quernel-cli run` for that run
  bool arretee = false;
  std::vector<TacheExecutee> taches;
  bool operator==(const EnregistrementExecution&) const = default;
};

// What came of a run, as the history and `status` show it.
enum class IssueExecution {
  ToutReussi,       // every task succeeded (the report may still have failed to be written)
  FichiersEnEchec,  // the tasks that failed are copies, deletions or changes of attributes that
                    // failed for some of their files only
  TacheEchouee,     // a task failed otherwise (a folder, a program), or an error broke the run off
  Arretee,          // stopped from outside before its end
};

// The outcome of a run: Arretee when it was stopped; TacheEchouee when an error broke it off
// (exit status 2) or a task that has error lines has no failed file; else FichiersEnEchec when a
// task has failed files; else TacheEchouee when the exit status still says a task failed (1);
// else ToutReussi.
IssueExecution IssueDe(const EnregistrementExecution& e);

// "tout a réussi", "des fichiers ont échoué", "une tâche a échoué", "arrêtée".
std::string TexteIssue(IssueExecution issue);

// "le 14/03/2025 à 02:30": the instant in local time, as the messages say it.
std::string DateEnClair(std::int64_t secondes);

// "2025-03-14T02:30:00+01:00": the instant in local time with its offset from UTC.
std::string DateIso8601(std::int64_t secondes);

// The instant of a date in the form DateIso8601 writes ("Z" is taken for "+00:00"); nullopt for
// any other text or an impossible date.
std::optional<std::int64_t> LisDateIso8601(std::string_view texte);

// The record as its JSON text.
std::string EnregistrementEnJson(const EnregistrementExecution& e);

// The record of a JSON text; nullopt when the text is no JSON, or a key of the record is
// missing or of another type. Keys it does not know are ignored.
std::optional<EnregistrementExecution> EnregistrementDepuisJson(std::string_view texte);

// Base 64 of RFC 4648 with padding, and back (nullopt for anything but that form).
std::string EnBase64(std::string_view octets);
std::optional<std::string> DepuisBase64(std::string_view texte);

}  // namespace quernel

#endif  // QUERNEL_RUNNER_ENREGISTREMENT_H_
