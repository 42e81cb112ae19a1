#pragma once
// Message boxes are not shown while the pictures are rendered; a question is answered Cancel.

#include "ui/Messages.h"

namespace hb27::tools {

class SilentMessages final : public Messages {
public:
    void Show(const QString&, const QString&, MessageIcon) override {}
    bool AskOkCancel(const QString&, const QString&, MessageIcon) override { return false; }
};

}  // namespace hb27::tools
