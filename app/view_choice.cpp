// The view choice of a program built without a windowed view: always headless.
#include "app/view_choice.h"

winmodel::View* choose_view(int&, char**) { return nullptr; }
