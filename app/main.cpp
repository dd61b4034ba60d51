// The program entry: the exit signals are blocked before any thread exists, the view is chosen
// (the Qt window on a display, else headless), and the program runs. The view and everything it
// holds are gone before main returns, so no destructor of theirs runs among the exit handlers.
#include "app/platform/window/model.h"
#include "app/program.h"
#include "app/signal_watch.h"
#include "app/view_choice.h"

int main(int argc, char** argv) {
    block_exit_signals();
    int status = 0;
    {
        const ChosenView chosen(argc, argv);
        winmodel::configure({chosen.view(), false});
        status = run_program(chosen.view() == nullptr);
        winmodel::configure({});
    }
    return status;
}
