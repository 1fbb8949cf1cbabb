#include "textio/esd.h"

#include <utility>

#include "platform/text_file.h"

namespace quernel {

namespace {

constexpr char CR = 13;
constexpr char LF = 10;
constexpr char SUB = 26;

CanalSortie canal1;
CanalSortie canal2;

// The reader. Buff is indexed from 1 like PtLect: byte number k is buff[k - 1].
char buff[TailleMax];
int nivRempl = 0;  // valid bytes after the last read; -1 after a failed read
int ptLect = 0;    // index of the last byte examined; 0 right after opening
platform::ReadFile fLect;
bool erreurLect = true;
// The last byte that counted ended a line with CR: an LF right after it belongs to that line end.
bool apresCR = false;

}  // namespace

void CanalSortie::Ecris(const std::string& ligne) {
  if (vide_) {
    tampon_ = ligne;  // an empty line counts as a line
    vide_ = false;
  } else {
    tampon_ += CR;
    tampon_ += LF;
    tampon_ += ligne;
  }
}

void CanalSortie::Vide() {
  // swap frees the memory of a large report at once.
  std::string().swap(tampon_);
  vide_ = true;
}

bool CanalSortie::FermeEcrit(const std::string& nomFichier, platform::WriteResult* cause) {
  platform::WriteResult ecriture = platform::WriteFileAtomically(nomFichier, tampon_);
  Vide();
  const bool ok = static_cast<bool>(ecriture);
  if (cause) *cause = std::move(ecriture);
  return ok;
}

std::vector<std::string> CanalSortie::Lignes() const {
  std::vector<std::string> lignes;
  if (vide_) return lignes;
  for (std::string::size_type debut = 0;;) {
    const std::string::size_type fin = tampon_.find("\r\n", debut);
    lignes.push_back(tampon_.substr(debut, fin == std::string::npos ? fin : fin - debut));
    if (fin == std::string::npos) return lignes;
    debut = fin + 2;
  }
}

CanalSortie& Canal2() { return canal2; }

std::string LongIntToStr(std::int32_t n) { return std::to_string(n); }

void Ecris1(const std::string& ligne) { canal1.Ecris(ligne); }
bool FermeEcrit1(const std::string& nomFichier) { return canal1.FermeEcrit(nomFichier); }

void Ecris2(const std::string& ligne) { canal2.Ecris(ligne); }
bool FermeEcrit2(const std::string& nomFichier) { return canal2.FermeEcrit(nomFichier); }
void VideCanal2() { canal2.Vide(); }

bool OuvreLect(const std::string& nomFichier, platform::OpenStatus* cause) {
  const platform::OpenStatus ouverture = fLect.Open(nomFichier);
  if (cause) *cause = ouverture;
  bool ok = ouverture == platform::OpenStatus::kOk;
  erreurLect = false;
  apresCR = false;
  if (ok) {
    nivRempl = static_cast<int>(fLect.Read(buff, TailleMax));
    ok = nivRempl >= 0;
    if (!ok) fLect.Close();
  }
  ptLect = 0;
  // A UTF-8 byte-order mark at the very start is no part of the first line.
  if (ok && nivRempl >= 3 && static_cast<unsigned char>(buff[0]) == 0xEF &&
      static_cast<unsigned char>(buff[1]) == 0xBB && static_cast<unsigned char>(buff[2]) == 0xBF) {
    ptLect = 3;
  }
  return ok;
}

bool LisStr(std::string& s) {
  std::string t;
  for (;;) {
    ++ptLect;
    if (ptLect > nivRempl && nivRempl == TailleMax) {
      // The last read filled the buffer: there may be more.
      nivRempl = static_cast<int>(fLect.Read(buff, TailleMax));
      if (nivRempl < 0) {
        nivRempl = -1;
        erreurLect = true;
      }
      ptLect = 1;
    }
    if (ptLect > nivRempl) break;  // no more data, or a failed read
    const char c = buff[ptLect - 1];
    if (c == SUB) continue;  // dropped wherever it stands, and no part of a line end
    if (c == CR) {
      apresCR = true;
      break;
    }
    if (c == LF) {
      if (apresCR) {
        apresCR = false;  // second byte of CR LF: the line already ended
        continue;
      }
      break;  // a lone LF ends a line
    }
    apresCR = false;
    t += c;
  }
  s = std::move(t);
  return ptLect <= nivRempl + 1;
}

bool FermeLect() {
  fLect.Close();
  return !erreurLect;
}

}  // namespace quernel
