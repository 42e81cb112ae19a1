#pragma once
// Why a port will not open, or was lost under an open port, in words a technician can act on: for
// a device of a group the user is not in, the group and the command that adds the user; for a busy
// device, the program holding it. Written once here, in Spanish as the windows speak, and put into
// the run's language by lang/ (PortText), so that the windows and hb27ctl say the same. The path
// is not in them: each front end puts it before the words in its own way.

#include <string>

#include "link/transport/PortDiagnosis.h"
#include "link/words/FrameWords.h"

namespace hb27 {

// The translations' context of these words.
inline constexpr char kPortWordsContext[] = "hb27::PortWords";

// The words for the facts, through `words`; empty for Kind::None.
std::string PortProblemWords(const PortDiagnosis& diagnosis, const FrameWords& words);

}  // namespace hb27
