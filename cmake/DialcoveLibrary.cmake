# Libraries of the program's own. Their headers are included by their path from the checkout's
# root ("Platform/Settings/UserDefaults.hpp"), yet each library's include folder holds only its own
# folder: a build folder under <build>/include/<target>/ with a link to the sources. So a file can
# include a library's header only where its target links that library, and the link interface is
# the truth about who uses whom.

get_filename_component(DIALCOVE_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Gives TARGET the include folder under which FOLDER (a path from the checkout's root) is found by
# its own name; VISIBILITY is PUBLIC for a library, PRIVATE for an executable.
function(dialcove_include_folder target visibility folder)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  set(link "${root}/${folder}")
  if(NOT IS_SYMLINK "${link}")
    get_filename_component(parent "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${DIALCOVE_SOURCE_ROOT}/${folder}" "${link}" SYMBOLIC)
  endif()
  target_include_directories(${target} ${visibility} "${root}")
endfunction()

# A static library made of the listed sources of FOLDER (relative to the calling CMakeLists.txt),
# whose headers the targets that link it include as "FOLDER/<file>".
#   dialcove_library(<target> FOLDER <path from the root> SOURCES <files...>)
function(dialcove_library target)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  dialcove_include_folder(${target} PUBLIC "${ARG_FOLDER}")
endfunction()

# Lets every target of the calling directory include FOLDER's own files by their path from the root
# ("tests/support/..."): for tests, benchmarks and fuzzers, which use whatever they test.
function(dialcove_include_tree folder)
  set(link "${CMAKE_BINARY_DIR}/include/trees/${folder}")
  if(NOT IS_SYMLINK "${link}")
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/include/trees")
    file(CREATE_LINK "${DIALCOVE_SOURCE_ROOT}/${folder}" "${link}" SYMBOLIC)
  endif()
  include_directories("${CMAKE_BINARY_DIR}/include/trees")
endfunction()
