#include "PrintScreenTestSupport.h"
