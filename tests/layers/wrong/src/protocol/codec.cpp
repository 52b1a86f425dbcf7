#include <QByteArray>
#include <QWidget>
#include "host/debug.h"
