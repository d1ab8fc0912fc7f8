# cmake -DSOURCE=<source folder> -DMETAINFO=<configured metainfo> -DVERSION=<version> -P ReleaseDate_test.cmake
# The metainfo's release date: from SOURCE_DATE_EPOCH, else from the commit
# checked out (in UTC), and the metainfo built carries one with the version.
include("${SOURCE}/data/ReleaseDate.cmake")

function(expect_date EXPECTED WHY)
  brixel_release_date(date "${ARGN}")
  if(NOT date STREQUAL EXPECTED)
    message(FATAL_ERROR "${WHY}: the release date is '${date}', not '${EXPECTED}'")
  endif()
endfunction()

set(ENV{SOURCE_DATE_EPOCH} 1700000000)
expect_date("2023-11-14" "SOURCE_DATE_EPOCH set" "${SOURCE}")
unset(ENV{SOURCE_DATE_EPOCH})

find_package(Git QUIET)
if(GIT_FOUND)
  set(repository "${CMAKE_CURRENT_BINARY_DIR}/release-date-repository")
  file(REMOVE_RECURSE "${repository}")
  file(MAKE_DIRECTORY "${repository}")
  # Late on 29 February in New York is 1 March in UTC.
  set(ENV{GIT_COMMITTER_DATE} "2024-02-29T23:30:00-05:00")
  execute_process(COMMAND "${GIT_EXECUTABLE}" init -q WORKING_DIRECTORY "${repository}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -c user.name=t -c user.email=t@t commit -q --allow-empty -m release
                  WORKING_DIRECTORY "${repository}" COMMAND_ERROR_IS_FATAL ANY)
  expect_date("2024-03-01" "a git checkout" "${repository}")
  file(REMOVE_RECURSE "${repository}")
endif()

file(READ "${METAINFO}" metainfo)
if(NOT metainfo MATCHES "<release version=\"${VERSION}\" date=\"[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\"/>")
  message(FATAL_ERROR "${METAINFO} has no release ${VERSION} with a date")
endif()
