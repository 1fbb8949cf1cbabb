// Writes runs of every shape into the history of the data folder given, through the history's own
// writer, for tests/runner/valide_enregistrements.py to check against the record's schema.
//   ecrit_enregistrements DATA_FOLDER
// The history folder is emptied first. Writes the number of runs written to DATA_FOLDER/nombre;
// exit status 1 when one could not be written.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/text_file.h"
#include "runner/enregistrement.h"
#include "runner/historique.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::string_literals;
using quernel::EnregistrementExecution;
using quernel::TacheExecutee;

constexpr std::int64_t k14Mars0130Utc = 1741915800;  // winter time in Paris
constexpr std::int64_t k1erJuillet = 1751328000;     // summer time

TacheExecutee Tache(int numero, std::string ligne, std::string genre, std::int64_t copies,
                    std::int64_t supprimes, std::vector<std::string> erreurs) {
  TacheExecutee t;
  t.numero = numero;
  t.ligne = std::move(ligne);
  t.genre = std::move(genre);
  t.copies = copies;
  t.supprimes = supprimes;
  t.echecs = static_cast<std::int64_t>(erreurs.size());
  t.erreurs = std::move(erreurs);
  return t;
}

std::vector<EnregistrementExecution> Executions() {
  std::vector<EnregistrementExecution> r;

  EnregistrementExecution reussie;
  reussie.debut = k14Mars0130Utc;
  reussie.fin = k14Mars0130Utc + 75;
  reussie.favorites = {"sauvegarde.txt"};
  reussie.taches = {
      Tache(1, "CopieDossier|/home/léa/Photos|Inclure les sous-dossiers|*|TousAges|/mnt/s|",
            "CopieDossier", 120, 0, {}),
      Tache(3, "SupprimeFichiers|/tmp/vieux||*.tmp|-1440", "SupprimeFichiers", 0, 7, {}),
      Tache(4, "Exec|/usr/bin/true|", "Exec", 0, 0, {}),
  };
  // Sent to the trash, one path not UTF-8 (written with its base 64 beside it).
  reussie.taches[1].corbeille = {
      {"/tmp/vieux/a.tmp", "/home/léa/.local/share/Trash/files/a.tmp",
       "/home/léa/.local/share/Trash"},
      {"/tmp/vieux/\xE9t\xE9.tmp", "/home/léa/.local/share/Trash/files/\xE9t\xE9.tmp",
       "/home/léa/.local/share/Trash"},
  };
  r.push_back(reussie);

  // Files failed, in summer time, from two task files with accents and a backslash.
  EnregistrementExecution fichiers;
  fichiers.debut = k1erJuillet;
  fichiers.fin = k1erJuillet + 3600;
  fichiers.fichiers = {"/home/léa/Tâches/été.txt", "C:\\Tâches\\photos.txt"};
  fichiers.codeSortie = 1;
  fichiers.taches = {Tache(2, "OteAttributs|/srv/partage||*", "OteAttributs", 0, 0,
                           {"ERREUR FileSetAttrUTF8( \"/srv/partage/a\" )."})};
  r.push_back(fichiers);

  // Stopped by a signal, a task line that is not UTF-8, control bytes and quotes in texts.
  EnregistrementExecution arretee;
  arretee.debut = k14Mars0130Utc + 60;
  arretee.fin = k14Mars0130Utc + 61;
  arretee.favorites = {"a\tb\"c\\d.txt", "nuit"};
  arretee.codeSortie = 2;
  arretee.arretee = true;
  arretee.taches = {
      Tache(1, "CreateDirUTF8|/t/\xE9t\xE9", "CreateDirUTF8", 0, 0,
            {"ERREUR CreateDirUTF8( \"/t/\xE9t\xE9\" )."}),
      Tache(2, "Exec|/bin/echo|\x01\x7f\0fin"s, "Exec", 0, 0,
            {"ERREUR Exécution interrompue par un signal…"}),
  };
  r.push_back(arretee);

  // A list from no file, no task at all, the report not written.
  EnregistrementExecution vide;
  vide.debut = k14Mars0130Utc + 120;
  vide.fin = k14Mars0130Utc + 120;
  vide.codeSortie = 3;
  r.push_back(vide);

  // Every kind, large counts.
  EnregistrementExecution genres;
  genres.debut = k14Mars0130Utc + 180;
  genres.fin = k14Mars0130Utc + 9000;
  genres.fichiers = {"/t/tout.txt"};
  genres.codeSortie = 1;
  genres.taches = {
      Tache(1, "CreateDirUTF8|/t/a", "CreateDirUTF8", 0, 0, {}),
      Tache(2, "DeleteDirectory|/t/b|Vider seulement", "DeleteDirectory", 0, 0,
            {"ERREUR DeleteDirectory( \"/t/b\", \"Vider seulement\" )."}),
      Tache(3, "CopieDossier|/a|||TousAges|/b|Mise à jour", "CopieDossier", 9000000000, 0, {}),
      Tache(4, "SupprimeFichiers|/c||*|TousAges", "SupprimeFichiers", 0, 123456, {}),
      Tache(5, "OteAttributs|/d||*", "OteAttributs", 0, 0, {}),
      Tache(6, "Exec", "Exec", 0, 0, {"ERREUR Exec( \"Exec\", \"\" )."}),
  };
  r.push_back(genres);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ecrit_enregistrements DATA_FOLDER\n");
    return 2;
  }
  const std::string donnees = argv[1];
  quernel::test::RemoveTree(quernel::DossierHistorique(donnees));
  int ecrits = 0;
  for (const EnregistrementExecution& e : Executions()) {
    const quernel::ResultatHistorique r =
        quernel::EcritHistorique(donnees, "Tâche 1\r\nrapport " + std::to_string(ecrits), e);
    if (!r.ecrit) {
      std::fprintf(stderr, "%s\n", r.message.c_str());
      return 1;
    }
    ++ecrits;
  }
  const std::string nombre = quernel::platform::JoinPath(donnees, "nombre");
  if (!quernel::platform::WriteFileAtomically(nombre, std::to_string(ecrits) + "\n")) {
    std::fprintf(stderr, "%s could not be written\n", nombre.c_str());
    return 1;
  }
  return 0;
}
