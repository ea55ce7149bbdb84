#include "launcher_test.h"
