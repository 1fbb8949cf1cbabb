// Buffered text channels: output channels written to a file in one piece on close, one line
// reader over a 16384-byte buffer, and the integer formatter of the task builders.
// Channels 1 and 2 and the reader are process-wide; each is used from one place at a time. A run
// may have a report channel of its own (CanalSortie), so that two runs never mix their reports.
#ifndef QUERNEL_TEXTIO_ESD_H_
#define QUERNEL_TEXTIO_ESD_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_file.h"

namespace quernel {

inline constexpr int TailleMax = 16384;

// Decimal text of `n`: a minus sign when negative, no leading zeros or blanks.
std::string LongIntToStr(std::int32_t n);

// An output channel: lines kept in memory, joined by CR LF, and written to a file in one piece.
class CanalSortie {
 public:
  // Appends a line (an empty one counts).
  void Ecris(const std::string& ligne);
  // Writes the lines to `nomFichier`, all or nothing, and empties the channel whatever came of
  // it. True when written; when given, `cause` receives what came of it.
  [[nodiscard]] bool FermeEcrit(const std::string& nomFichier,
                                platform::WriteResult* cause = nullptr);
  // Drops the lines without writing them.
  void Vide();
  // The lines written since the channel was last emptied.
  std::vector<std::string> Lignes() const;
  // The bytes FermeEcrit would write now.
  const std::string& Texte() const { return tampon_; }

 private:
  std::string tampon_;
  bool vide_ = true;
};

// The process's channel 2, the report channel of a run unless the run has its own.
CanalSortie& Canal2();

// Appends a line to channel 1 (lines are joined by CR LF).
void Ecris1(const std::string& ligne);
// Writes channel 1 to `nomFichier` (all or nothing) and empties the channel. True when written.
[[nodiscard]] bool FermeEcrit1(const std::string& nomFichier);

// The same for channel 2, the report channel of a run.
void Ecris2(const std::string& ligne);
[[nodiscard]] bool FermeEcrit2(const std::string& nomFichier);
// Drops the lines of channel 2 without writing them.
void VideCanal2();

// Opens `nomFichier` and reads its first block. True when both succeeded. When given, `cause`
// receives why the open failed; it is kOk when the file was opened but its first read failed.
[[nodiscard]] bool OuvreLect(const std::string& nomFichier, platform::OpenStatus* cause = nullptr);
// Delivers the next line in `s`; false when no line is left or a read failed.
[[nodiscard]] bool LisStr(std::string& s);
// Closes the file being read. True when no read failed since OuvreLect.
[[nodiscard]] bool FermeLect();

}  // namespace quernel

#endif  // QUERNEL_TEXTIO_ESD_H_
