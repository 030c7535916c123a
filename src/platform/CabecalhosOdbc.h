#pragma once

// The ODBC headers, which on Windows rely on the system's declarations being included first.
#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
