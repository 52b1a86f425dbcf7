#include "app/framebase.h"
#include "controls/trifacebtn.h"
#include "protocol/formudp.h"
