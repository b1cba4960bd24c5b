#include "catalogue/editing.h"
