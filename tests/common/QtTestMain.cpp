// main() of the tests of windows: one application object for the whole program, with a recorder
// as the standard error report so an escaped error never blocks on a box.

#include <gtest/gtest.h>

#include "tests/common/RecordingMessages.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    hb27::Application app(argc, argv);
    hb27::test::RecordingMessages reports;
    app.setReporter(&reports);
    return RUN_ALL_TESTS();
}
