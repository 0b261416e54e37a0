// verbarium: the desktop program.
#include "app/my_app.h"

wxIMPLEMENT_APP(vrb::gui::MyApp);
