#pragma once

#include <sys/stat.h>

// What a file of AMode is, as a person names it when it is not the regular
// file a name was expected to give: "a folder", "a pipe", "a socket" or
// "a device"; nullptr for a regular file.
inline const char* IrregularKind(mode_t AMode) {
  if (S_ISREG(AMode)) return nullptr;
  if (S_ISDIR(AMode)) return "a folder";
  if (S_ISFIFO(AMode)) return "a pipe";
  if (S_ISSOCK(AMode)) return "a socket";
  return "a device";
}
