// Shared by the editor's test programs: one QApplication for the whole program,
// so widgets and queued signals work in every test (the temporary folder and the home of the
// program's own come with every test program: program_temp_folder.cpp).
#include <QApplication>
#include <gtest/gtest.h>

namespace {
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "karv_tests";
            static char* argv[] = {name, nullptr};
            app_ = new QApplication(argc, argv);
        }
    }
    // The application stays alive until exit: deleting it under the offscreen
    // platform leaks the plug-in's screen and cursor objects.
    void TearDown() override {}
private:
    QApplication* app_ = nullptr;
};
const auto* const registered = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A text filled with more values than it has places for shows the user a value short: Qt
// only warns of it, so every test fails on it here.
QtMessageHandler previous_handler = nullptr;
void fail_on_argument_missing(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QString::arg: Argument missing"))) {
        ADD_FAILURE() << message.toStdString();
    }
    if (previous_handler != nullptr) {
        previous_handler(type, context, message);
    }
}
const QtMessageHandler installed = (previous_handler = qInstallMessageHandler(fail_on_argument_missing));
}
