# Settings every target of ours shares: warnings, the sanitizers, and the
# helpers that declare programs, their data and their tests.

# Warnings only: for tools that run during the build (generators).
add_library(suite_warnings INTERFACE)
target_compile_options(suite_warnings INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  # The toolkit's headers declare fields and macros in an older style.
  -Wno-deprecated-copy -Wno-cast-function-type -Wno-class-memaccess)

add_library(suite_options INTERFACE)
target_link_libraries(suite_options INTERFACE suite_warnings)
if(SUITE_SANITIZE)
  target_compile_options(suite_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(suite_options INTERFACE -fsanitize=address,undefined)
endif()

set(SUITE_INSTALL_LIBEXEC lib/inventor-suite)
set(SUITE_DATA_ROOT ${CMAKE_BINARY_DIR}/data)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(SUITE_INSTALL_DATA share/inventor-suite)

# Executables of a sanitizer build get the heap shim the toolkit needs there.
function(suite_sanitizer_support target)
  if(SUITE_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/sanitizer/ToolkitHeap.cpp)
  endif()
endfunction()

# suite_program(<target> [NO_DATA] OUTPUT_NAME <name> DATA_DIR <dir> SOURCES ... LIBRARIES ...
#               [HELPERS <target>...])
# Builds a program, installs it with its data folder and a launcher in bin/
# that starts it inside that folder, since the programs read their data
# relative to the working directory. A NO_DATA program (a converter working
# on the caller's files) is started where the caller stands.
# <name>_run builds the program, its data and the HELPERS it starts (the
# help viewer, notice windows, peers), and nothing else: run.sh builds it.
function(suite_program target)
  cmake_parse_arguments(P "NO_DATA" "OUTPUT_NAME;DATA_DIR" "SOURCES;LIBRARIES;HELPERS" ${ARGN})
  add_executable(${target} ${P_SOURCES})
  suite_sanitizer_support(${target})
  target_link_libraries(${target} PRIVATE suite_options ${P_LIBRARIES})
  if(NOT P_OUTPUT_NAME)
    set(P_OUTPUT_NAME ${target})
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${P_OUTPUT_NAME})
  add_custom_target(${P_OUTPUT_NAME}_run)
  add_dependencies(${P_OUTPUT_NAME}_run ${target} ${P_HELPERS})
  install(TARGETS ${target} RUNTIME DESTINATION ${SUITE_INSTALL_LIBEXEC})
  # The data folder is staged in the build tree, where generated files
  # (sounds, textures) join the authored ones; run.sh and the tests use it.
  set(stage ${SUITE_DATA_ROOT}/${target})
  if(P_NO_DATA)
    set(SUITE_LAUNCH_BINARY ${P_OUTPUT_NAME})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/launcher-here.sh.in
                   ${CMAKE_CURRENT_BINARY_DIR}/launcher/${P_OUTPUT_NAME} @ONLY)
    install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/launcher/${P_OUTPUT_NAME} DESTINATION bin)
    return()
  endif()
  if(P_DATA_DIR)
    add_custom_target(${target}_data ALL
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${P_DATA_DIR} ${stage}
      COMMENT "Staging the data of ${target}")
  else()
    add_custom_target(${target}_data ALL COMMAND ${CMAKE_COMMAND} -E make_directory ${stage})
  endif()
  add_dependencies(${target} ${target}_data)
  install(DIRECTORY ${stage}/ DESTINATION ${SUITE_INSTALL_DATA}/${target})
  set(SUITE_LAUNCH_BINARY ${P_OUTPUT_NAME})
  set(SUITE_LAUNCH_DATA ${target})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/launcher.sh.in
                 ${CMAKE_CURRENT_BINARY_DIR}/launcher/${P_OUTPUT_NAME} @ONLY)
  install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/launcher/${P_OUTPUT_NAME} DESTINATION bin)
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/launch.sh DESTINATION ${SUITE_INSTALL_LIBEXEC})
endfunction()

# suite_tests(<target> SOURCES ... LIBRARIES ... [WINDOW [SERIAL]] [NO_VALGRIND])
# A GoogleTest executable registered with CTest. WINDOW tests need the X
# display that test.sh provides and take turns on it; SERIAL ones run alone.
# With SUITE_VALGRIND, every headless test program is also run whole under
# Valgrind's memcheck, in SUITE_VALGRIND_SHARDS parts that run side by side
# (label "valgrind"), so it finds the overruns, underruns and new/delete
# mismatches that the sanitizer build's heap shim hides. A suite that
# cannot run there says NO_VALGRIND (and why, beside it).
option(SUITE_VALGRIND "Register a Valgrind memcheck run of every headless test program" OFF)
set(SUITE_VALGRIND_SHARDS 4 CACHE STRING "Parts each headless test program is split into under Valgrind")
if(SUITE_VALGRIND AND SUITE_TESTS)
  find_program(SUITE_VALGRIND_PROGRAM valgrind REQUIRED)
endif()

function(suite_tests target)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "WINDOW;SERIAL;NO_VALGRIND" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  suite_sanitizer_support(${target})
  target_link_libraries(${target} PRIVATE suite_options suite_testing ${T_LIBRARIES} GTest::gtest GTest::gtest_main)
  if(T_WINDOW)
    # Motif has to load before Xt, whose vendor shell it replaces; a test
    # that calls no Motif function itself must not lose it to --as-needed.
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
    # SERIAL: games that play in real time against the clock run with
    # nothing else beside them, so a busy machine cannot make them lose.
    set(serial FALSE)
    if(T_SERIAL)
      set(serial TRUE)
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES RESOURCE_LOCK xdisplay LABELS window TIMEOUT 300 RUN_SERIAL ${serial})
    return()
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS headless TIMEOUT 300)
  if(SUITE_VALGRIND AND NOT T_NO_VALGRIND)
    math(EXPR last "${SUITE_VALGRIND_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${target}.valgrind.${shard}
        COMMAND ${SUITE_VALGRIND_PROGRAM} --tool=memcheck -q --error-exitcode=99
                --expensive-definedness-checks=yes --child-silent-after-fork=yes
                --num-callers=60
                --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite
                --suppressions=${PROJECT_SOURCE_DIR}/testing/valgrind.supp
                $<TARGET_FILE:${target}>)
      set_tests_properties(${target}.valgrind.${shard} PROPERTIES LABELS valgrind TIMEOUT 1200
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${SUITE_VALGRIND_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  endif()
endfunction()

# suite_fuzz_target(<name> SOURCES ... LIBRARIES ... [INSTRUMENT <library>...] [CORPUS <dir>]
#                   [SHARDS <n>] [REPLAY_SOURCES ...] [DEFINITIONS ...])
# A fuzz target (SOURCES define LLVMFuzzerTestOneInput and fuzzSeeds, see
# testing/FuzzReplay.h). <name>_replay runs every input kept under CORPUS as
# the test <name>_corpus, in every build; with SHARDS, as the tests
# <name>_corpus.0 to <name>_corpus.<n-1>, each replaying every nth input, which
# ctest runs side by side (a corpus that takes minutes in a sanitizer build).
# REPLAY_SOURCES, when given, hold a main of the target's own in place of
# testing/FuzzReplayMain.cpp (then without SHARDS), and
# DEFINITIONS are compiled into both programs; with SUITE_FUZZ (clang) <name>_fuzz
# is the libFuzzer program, and the INSTRUMENT libraries are compiled so the
# fuzzer sees their code. scripts/fuzz-campaign.sh runs a campaign.
option(SUITE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
function(suite_fuzz_target name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(F "" "CORPUS;SHARDS" "SOURCES;LIBRARIES;INSTRUMENT;REPLAY_SOURCES;DEFINITIONS" ${ARGN})
  if(F_SHARDS AND F_REPLAY_SOURCES)
    message(FATAL_ERROR "suite_fuzz_target(${name}): SHARDS needs testing/FuzzReplayMain.cpp, not REPLAY_SOURCES")
  endif()
  if(NOT F_REPLAY_SOURCES)
    set(F_REPLAY_SOURCES ${PROJECT_SOURCE_DIR}/testing/FuzzReplayMain.cpp)
  endif()
  add_executable(${name}_replay ${F_SOURCES} ${F_REPLAY_SOURCES})
  suite_sanitizer_support(${name}_replay)
  target_link_libraries(${name}_replay PRIVATE suite_options suite_testing ${F_LIBRARIES})
  target_compile_definitions(${name}_replay PRIVATE ${F_DEFINITIONS})
  if(F_CORPUS AND F_SHARDS GREATER 1)
    math(EXPR last "${F_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}_corpus.${shard} COMMAND ${name}_replay --shard ${shard}/${F_SHARDS} ${F_CORPUS})
      set_tests_properties(${name}_corpus.${shard} PROPERTIES LABELS headless TIMEOUT 900)
    endforeach()
  elseif(F_CORPUS)
    add_test(NAME ${name}_corpus COMMAND ${name}_replay ${F_CORPUS})
    set_tests_properties(${name}_corpus PROPERTIES LABELS headless TIMEOUT 900)
  endif()
  if(SUITE_FUZZ)
    foreach(library ${F_INSTRUMENT})
      target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
    add_executable(${name}_fuzz ${F_SOURCES})
    suite_sanitizer_support(${name}_fuzz)
    target_compile_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name}_fuzz PRIVATE suite_options suite_testing ${F_LIBRARIES})
    target_compile_definitions(${name}_fuzz PRIVATE ${F_DEFINITIONS})
  endif()
endfunction()
