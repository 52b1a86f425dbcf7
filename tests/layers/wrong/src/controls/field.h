#pragma once
#include "app/framebase.h"
#include "controls/trifacebtn.h"
