#include "app/interne/suivi.h"

#include <cstdio>

#include "platform/process.h"
#include "tasks/ligne.h"

namespace quernel {

platform::ProgramResult LanceurSuivi::Lance(const std::string& programme,
                                            const std::string& parametres,
                                            const std::atomic<bool>* arret) {
  {
    std::lock_guard<std::mutex> verrou(mutex_);
    ligneDeCommande_ = platform::ComposeCommandLine(programme, parametres);
    debut_ = std::chrono::steady_clock::now();
    enCours_ = true;
  }
  // The program is over however the launcher leaves, an exception included.
  struct Fin {
    LanceurSuivi& suivi;
    ~Fin() {
      std::lock_guard<std::mutex> verrou(suivi.mutex_);
      suivi.enCours_ = false;
    }
  } fin{*this};
  return (lanceur_ != nullptr ? *lanceur_ : LanceurSysteme()).Lance(programme, parametres, arret);
}

bool LanceurSuivi::Programme(std::string& ligneDeCommande,
                             std::chrono::steady_clock::time_point& debut) const {
  std::lock_guard<std::mutex> verrou(mutex_);
  if (!enCours_) return false;
  ligneDeCommande = ligneDeCommande_;
  debut = debut_;
  return true;
}

namespace {

const char* NomDuGenre(GenreTache genre) {
  switch (genre) {
    case GenreTache::CreateDirUTF8:
      return "création d'un dossier";
    case GenreTache::DeleteDirectory:
      return "suppression d'un dossier";
    case GenreTache::CopieDossier:
      return "copie d'un dossier";
    case GenreTache::SupprimeFichiers:
      return "suppression de fichiers";
    case GenreTache::OteAttributs:
      return "enlèvement de l'attribut \"ReadOnly\"";
    case GenreTache::Exec:
      return "commande externe";
    case GenreTache::Inactive:
      break;
  }
  return "ligne inactive";
}

}  // namespace

std::string TexteEtatTache(int numero, int nombre, GenreTache genre, const std::string& detail) {
  std::string texte = "Tâche " + std::to_string(numero) + " sur " + std::to_string(nombre) + " : " +
                      NomDuGenre(genre);
  if (!detail.empty()) texte += " — " + detail;
  return texte;
}

std::string TexteProgrammeEnCours(const std::string& ligneDeCommande, std::int64_t secondes) {
  return ligneDeCommande + " — en cours depuis " + Duree(secondes);
}

std::string Duree(std::int64_t secondes) {
  if (secondes < 0) secondes = 0;
  const std::int64_t h = secondes / 3600;
  const std::int64_t min = secondes / 60 % 60;
  const std::int64_t s = secondes % 60;
  char texte[64];
  if (h > 0) {
    std::snprintf(texte, sizeof texte, "%lld h %02lld min %02lld s", static_cast<long long>(h),
                  static_cast<long long>(min), static_cast<long long>(s));
  } else if (min > 0) {
    std::snprintf(texte, sizeof texte, "%lld min %02lld s", static_cast<long long>(min),
                  static_cast<long long>(s));
  } else {
    std::snprintf(texte, sizeof texte, "%lld s", static_cast<long long>(s));
  }
  return texte;
}

}  // namespace quernel
