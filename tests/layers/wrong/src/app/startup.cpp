// Start-up may know every page.
#include "pages/framepassword.h"
