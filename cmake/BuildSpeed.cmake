# What keeps a clean build quick (the test command builds the game twice, on
# two cores, and `scripts/play.sh` builds the game alone).
#
# Unity builds: each target compiles its sources in batches, one translation
# unit per batch, so the heavy headers (the standard library, glm, spdlog,
# nlohmann/json, GoogleTest) are parsed, and their inline code compiled, once
# per batch instead of once per file. Turn it off to compile file by file (to
# find a missing include, or to step through one file):
#   cmake --preset ci -DCMAKE_UNITY_BUILD=OFF
# (Precompiled headers save the parsing only: with these headers they gained
# nothing over file by file with GCC, and a batch costs half as much.)
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()

# Optimisation: the engine and game libraries, the game binary and the
# benchmarks build as the build type says (-O3 in release). The test programs
# check behaviour, not speed: in an optimised build they compile unoptimised
# (-O0 compiles the tests in about a fifth less time than -O1, and they ran
# no slower), and what they run of the game is the optimised libraries.
function(truckgame_test_optimisation target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O0>)
endfunction()


# Linking: mold where it is installed (scripts/setup.sh installs it), else
# lld, else the compiler's default linker. The sanitizer build's test
# programs carry a lot of debug information, which mold links several times
# faster than the default linker. -DTRUCKGAME_LINKER=default keeps the default.
set(TRUCKGAME_LINKER "auto" CACHE STRING "Linker: auto (mold, then lld), mold, lld or default")
if(TRUCKGAME_LINKER STREQUAL "auto")
  set(candidates mold lld)
elseif(TRUCKGAME_LINKER STREQUAL "default")
  set(candidates)
else()
  set(candidates ${TRUCKGAME_LINKER})
endif()
include(CheckLinkerFlag)
foreach(linker IN LISTS candidates)
  check_linker_flag(CXX "-fuse-ld=${linker}" TRUCKGAME_HAS_LINKER_${linker})
  if(TRUCKGAME_HAS_LINKER_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  elseif(NOT TRUCKGAME_LINKER STREQUAL "auto")
    message(FATAL_ERROR "TRUCKGAME_LINKER=${TRUCKGAME_LINKER}: the compiler cannot link with it (not installed?)")
  endif()
endforeach()
