#include "app/report_table_model.h"
