# brixel_release_date(<variable> <source folder>): the date (YYYY-MM-DD, UTC)
# that the metainfo gives the release built: SOURCE_DATE_EPOCH when it is
# set, as a reproducible build sets it; else the commit date of the git
# checkout the source is; else today.
function(brixel_release_date VARIABLE SOURCE_DIR)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    find_package(Git QUIET)
    if(GIT_FOUND)
      execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" log -1 --format=%ct HEAD
                      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  # string(TIMESTAMP) gives the time SOURCE_DATE_EPOCH names, when set.
  set(kept "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
  string(TIMESTAMP date "%Y-%m-%d" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${kept}")
  set(${VARIABLE} "${date}" PARENT_SCOPE)
endfunction()
