// The keyed tables in one include: the abstract table and its five key
// kinds (text, integer, real, integer vector, real vector).
#pragma once

#include "tables/table_abstract.h"
#include "tables/table_arr_int32.h"
#include "tables/table_arr_real32.h"
#include "tables/table_char.h"
#include "tables/table_int32.h"
#include "tables/table_key.h"
#include "tables/table_real32.h"
