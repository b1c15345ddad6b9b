#pragma once
// Windows gives a program's exit status as it is; there are no signals to report.
#define WIFEXITED(status) ((status) != -1)
#define WEXITSTATUS(status) (status)
#define WIFSIGNALED(status) 0
