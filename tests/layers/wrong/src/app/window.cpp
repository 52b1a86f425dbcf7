#include "app/framebase.h"
#include "pages/framepassword.h"
