# thud_platform_sources(VAR)
# Drops from the source list VAR the files of the other platform: a file whose
# name ends in "Win.cpp" is built for Windows only; one ending in "Linux.cpp"
# or "Posix.cpp", or starting with "X11", everywhere else.
function(thud_platform_sources var)
  set(_kept ${${var}})
  if(WIN32)
    list(FILTER _kept EXCLUDE REGEX "(Linux|Posix)\\.cpp$|/X11[^/]*\\.cpp$")
  else()
    list(FILTER _kept EXCLUDE REGEX "Win\\.cpp$")
  endif()
  set(${var} ${_kept} PARENT_SCOPE)
endfunction()

# thud_library(NAME [DEPS ...])
# Builds every .cpp of the calling folder (those of this platform, see
# thud_platform_sources) into a static library NAME. A folder without sources
# yields an interface library, so empty subsystems still link.
function(thud_library name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  thud_platform_sources(_sources)
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()
