// The program entry: the exit signals are blocked before any thread exists, the view is chosen
// (the Qt window on a display, else headless), and the program runs.
#include "app/platform/window/model.h"
#include "app/program.h"
#include "app/signal_watch.h"
#include "app/view_choice.h"

int main(int argc, char** argv) {
    block_exit_signals();
    winmodel::View* view = choose_view(argc, argv);
    winmodel::configure({view, false});
    return run_program(view == nullptr);
}
