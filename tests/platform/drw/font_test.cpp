#include "drw_test_support.h"
