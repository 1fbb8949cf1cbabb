// Buffered text channels: two output channels written to a file in one piece on close, one line
// reader over a 16384-byte buffer, and the integer formatter of the task builders.
// The state is process-wide; each channel is used from one place at a time.
#ifndef QUERNEL_TEXTIO_ESD_H_
#define QUERNEL_TEXTIO_ESD_H_

#include <cstdint>
#include <string>

#include "platform/text_file.h"

namespace quernel {

inline constexpr int TailleMax = 16384;

// Decimal text of `n`: a minus sign when negative, no leading zeros or blanks.
std::string LongIntToStr(std::int32_t n);

// Appends a line to channel 1 (lines are joined by CR LF).
void Ecris1(const std::string& ligne);
// Writes channel 1 to `nomFichier` (all or nothing) and empties the channel. True when written.
bool FermeEcrit1(const std::string& nomFichier);

// The same for channel 2, the report channel of a run.
void Ecris2(const std::string& ligne);
bool FermeEcrit2(const std::string& nomFichier);
// Drops the lines of channel 2 without writing them.
void VideCanal2();

// Opens `nomFichier` and reads its first block. True when both succeeded. When given, `cause`
// receives why the open failed; it is kOk when the file was opened but its first read failed.
bool OuvreLect(const std::string& nomFichier, platform::OpenStatus* cause = nullptr);
// Delivers the next line in `s`; false when no line is left or a read failed.
bool LisStr(std::string& s);
// Closes the file being read. True when no read failed since OuvreLect.
bool FermeLect();

}  // namespace quernel

#endif  // QUERNEL_TEXTIO_ESD_H_
