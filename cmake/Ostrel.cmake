# Build conventions shared by every deliverable.
#
# Three builds come from one tree:
#   native  Linux g++: only the portable sources and their tests (OSTREL_NATIVE)
#   win64   x86_64-w64-mingw32: every Windows target; its tests run under wine64 (OSTREL_WINDOWS)
#   win32   i686-w64-mingw32: the shipped product; warnings are errors; static checks, and its
#           Windows tests too when OSTREL_WOW64_WINE names a Wine built for 32-bit programs
#
# Portable sources include no Windows header and are compiled into both kinds of build.

# ccache, when the machine has it: a second build of the same sources (another clone, a CI run
# after a session) compiles only what changed. The base folder makes hits independent of where
# the clone sits. Every lookup hashes each file the source includes, the precompiled header among
# them (about 170 MB in win64): without the inode cache, which keeps a file's hash while the file
# is unchanged, that took 0.9 s of each compile, hit or miss; with it, a hit takes 0.07 s.
find_program(OSTREL_CCACHE ccache)
if(OSTREL_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime CCACHE_INODECACHE=true
      ${OSTREL_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

# Debug information as line tables only (-g1): enough for a backtrace under Wine and for a
# sanitizer's report, at about a fifth less compile time and a third of the object size of full
# debug information, which the test command's cold build on a two-core machine feels most.
foreach(lang C CXX)
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
endforeach()

# The test programs' own sources (and Google Test itself) are test scaffolding, not the product:
# they build with the debugger's optimisation level and no debug information, which takes about a
# third less compile time than the product's flags. The product code they test stays in the
# libraries, built as shipped. Their precompiled header is built the same way.
set(OSTREL_TEST_COMPILE_OPTIONS "$<$<CONFIG:RelWithDebInfo>:-Og;-g0>")

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(WIN32)
  set(OSTREL_WINDOWS ON)
  set(OSTREL_NATIVE OFF)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(OSTREL_ARCH i686)
    # 32-bit programs run here only under the WoW64 Wine that scripts/build-wine-wow64.sh builds
    # (its build tree): given one, the tests are built and run under it, each prefix with its own
    # server as under wine64; without one, only the static checks (no test program is built).
    set(OSTREL_WOW64_WINE "" CACHE PATH "Build tree of a Wine built for 32-bit programs (scripts/build-wine-wow64.sh)")
    if(OSTREL_WOW64_WINE)
      if(NOT EXISTS "${OSTREL_WOW64_WINE}/server/wineserver")
        message(FATAL_ERROR "OSTREL_WOW64_WINE='${OSTREL_WOW64_WINE}' is not a Wine build tree: run scripts/build-wine-wow64.sh")
      endif()
      set(OSTREL_RUNS_TESTS ON)
      set(CMAKE_CROSSCOMPILING_EMULATOR env OSTREL_WOW64_WINE=${OSTREL_WOW64_WINE}
          ${CMAKE_CURRENT_LIST_DIR}/../testing/wine/wine-run.sh)
      include(${CMAKE_CURRENT_LIST_DIR}/wow64-not-run.cmake)
    else()
      set(OSTREL_RUNS_TESTS OFF)
    endif()
  else()
    set(OSTREL_ARCH x86_64)
    set(OSTREL_RUNS_TESTS ON)
  endif()
else()
  set(OSTREL_WINDOWS OFF)
  set(OSTREL_NATIVE ON)
  set(OSTREL_ARCH native)
  set(OSTREL_RUNS_TESTS ON)
endif()

option(OSTREL_SANITIZE "Build native code with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(OSTREL_BENCHMARKS "Build the native benchmarks (needs their reference libraries)" OFF)
option(OSTREL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
option(OSTREL_WERROR "Treat warnings as errors" ${WIN32})

# Everything an executable needs at run time sits beside it: Wine finds DLLs there.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

add_compile_options(-Wall -Wextra)
if(OSTREL_WERROR)
  add_compile_options(-Werror)
endif()

if(OSTREL_WINDOWS)
  # Windows 7 is the oldest system the product runs on; text is UTF-16 throughout.
  add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX)
  # <dshow.h> would bring in <strsafe.h>, which bans wsprintfW and its kin in every source that
  # includes it, or takes the precompiled header that does; sources that use it include it.
  add_compile_definitions(NO_DSHOW_STRSAFE)
  # Each module carries its own runtime, so no MinGW DLL has to sit beside it.
  set(OSTREL_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${OSTREL_STATIC_RUNTIME}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${OSTREL_STATIC_RUNTIME}")
  string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${OSTREL_STATIC_RUNTIME}")
  # No "lib" prefix: the deliverables are hidctl.dll, mosaic8ds.dll, ...
  set(CMAKE_SHARED_LIBRARY_PREFIX "")
  set(CMAKE_SHARED_MODULE_PREFIX "")
  set(CMAKE_IMPORT_LIBRARY_PREFIX "")
elseif(OSTREL_FUZZ)
  # The fuzz build (clang): everything instrumented for coverage, only fuzz targets built.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
elseif(OSTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# --- Google Test -------------------------------------------------------------------------
# Native builds use Debian's libgtest-dev; the mingw builds compile Debian's googletest sources.
if(OSTREL_RUNS_TESTS OR OSTREL_BENCHMARKS)
  if(OSTREL_NATIVE)
    find_package(GTest REQUIRED)
  else()
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    foreach(t gtest gtest_main gmock gmock_main)
      if(NOT TARGET GTest::${t})
        add_library(GTest::${t} ALIAS ${t})
      endif()
      target_compile_options(${t} PRIVATE ${OSTREL_TEST_COMPILE_OPTIONS})
    endforeach()
  endif()
endif()
include(GoogleTest)

# Precompiled headers: parsing <windows.h>, <dshow.h>, the C++ library and Google Test was about
# half of each source's compile time. Each kind is built once, by an empty program of the common
# flags, and every target of the tree reuses it (ostrel_precompile_headers, called when the whole
# tree is read): the Windows builds' targets one of the system headers, every test program one
# with Google Test as well. Sources still include what they use; a source that cannot take the
# header says so with SKIP_PRECOMPILE_HEADERS. ccache keeps caching with them (the sloppiness it
# needs is set where the launcher is).
if(NOT OSTREL_FUZZ)
  set(headers <algorithm> <cstdint> <cstring> <functional> <memory> <string> <vector>)
  if(OSTREL_WINDOWS)
    list(PREPEND headers ${CMAKE_CURRENT_LIST_DIR}/pch_windows.h)
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/ostrel_pch.cpp "int main() { return 0; }\n")
  if(OSTREL_WINDOWS)
    add_executable(ostrel_pch EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/ostrel_pch.cpp)
    target_precompile_headers(ostrel_pch PRIVATE ${headers})
  endif()
  if(OSTREL_RUNS_TESTS)
    add_executable(ostrel_test_pch EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/ostrel_pch.cpp)
    target_link_libraries(ostrel_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(ostrel_test_pch PRIVATE ${headers} <gtest/gtest.h>)
    target_compile_options(ostrel_test_pch PRIVATE ${OSTREL_TEST_COMPILE_OPTIONS})
  endif()
endif()

# --- FFmpeg ------------------------------------------------------------------------------
# Native: Debian's 5.1 -dev packages. mingw: the cross-build that scripts/build-ffmpeg-mingw.sh
# caches outside the clone; its DLLs are copied beside the programs.
function(ostrel_find_ffmpeg)
  if(TARGET Ostrel::FFmpeg)
    return()
  endif()
  add_library(Ostrel::FFmpeg INTERFACE IMPORTED GLOBAL)
  if(OSTREL_NATIVE)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(OSTREL_AV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
    target_link_libraries(Ostrel::FFmpeg INTERFACE PkgConfig::OSTREL_AV)
  else()
    set(OSTREL_FFMPEG_ROOT "" CACHE PATH "FFmpeg cross-built for this architecture")
    if(NOT EXISTS "${OSTREL_FFMPEG_ROOT}/include/libavcodec/avcodec.h")
      message(FATAL_ERROR "FFmpeg for ${OSTREL_ARCH} not found at '${OSTREL_FFMPEG_ROOT}': run scripts/build-ffmpeg-mingw.sh ${OSTREL_ARCH}")
    endif()
    target_include_directories(Ostrel::FFmpeg SYSTEM INTERFACE ${OSTREL_FFMPEG_ROOT}/include)
    target_link_libraries(Ostrel::FFmpeg INTERFACE
      ${OSTREL_FFMPEG_ROOT}/lib/libavformat.dll.a
      ${OSTREL_FFMPEG_ROOT}/lib/libavcodec.dll.a
      ${OSTREL_FFMPEG_ROOT}/lib/libavutil.dll.a)
    file(GLOB dlls ${OSTREL_FFMPEG_ROOT}/bin/*.dll)
    file(COPY ${dlls} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  endif()
endfunction()

# --- Tests ---------------------------------------------------------------------------------
# The walks of the whole program (app/tests) are each a Wine session with its own X server that
# spends much of its time waiting for frames. Each counts as half the test run's processors, at
# most three: a few run beside the other tests on a big machine, and on a two-core machine one runs
# beside one other test instead of alone, which left the machine idle while it waited.
set(OSTREL_TEST_JOBS 0 CACHE STRING "Tests run at once by the test command (0: this machine's processors)")
if(OSTREL_TEST_JOBS LESS_EQUAL 0)
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
else()
  set(jobs ${OSTREL_TEST_JOBS})
endif()
math(EXPR OSTREL_WALK_PROCESSORS "${jobs} / 2")
if(OSTREL_WALK_PROCESSORS LESS 1)
  set(OSTREL_WALK_PROCESSORS 1)
elseif(OSTREL_WALK_PROCESSORS GREATER 3)
  set(OSTREL_WALK_PROCESSORS 3)
endif()

# ostrel_test_support(target...): a library that only tests link (fakes, doubles, their support) is
# built as the test programs are, with their flags and their precompiled header.
function(ostrel_test_support)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${OSTREL_TEST_COMPILE_OPTIONS})
    if(TARGET ostrel_test_pch)
      target_link_libraries(${target} PRIVATE GTest::gtest)
      set_target_properties(${target} PROPERTIES OSTREL_PCH ostrel_test_pch)
    endif()
  endforeach()
endfunction()

# ostrel_test(name SOURCES ... [LIBS ...] [WINDOWS|PORTABLE] [RUN_SERIAL] [TIMEOUT s] [LABELS ...])
#   PORTABLE (default): built and run natively, and under wine64 in the win64 build.
#   WINDOWS: only in the Windows builds (run under wine64 from win64).
# Each test executable is one CTest test; Google Test's own output lists the cases.
function(ostrel_test name)
  cmake_parse_arguments(T "WINDOWS;PORTABLE;RUN_SERIAL;NO_MAIN" "TIMEOUT" "SOURCES;LIBS;LABELS;ARGS" ${ARGN})
  if(NOT OSTREL_RUNS_TESTS OR OSTREL_FUZZ)
    return()
  endif()
  if(T_WINDOWS AND NOT OSTREL_WINDOWS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${OSTREL_TEST_COMPILE_OPTIONS})
  set_property(GLOBAL APPEND PROPERTY OSTREL_TEST_PROGRAMS ${name})
  if(OSTREL_NO_TEST_PCH)
    set_target_properties(${name} PROPERTIES OSTREL_PCH none)
  else()
    set_target_properties(${name} PROPERTIES OSTREL_PCH ostrel_test_pch)
  endif()
  if(T_NO_MAIN)
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  add_test(NAME ${OSTREL_ARCH}.${name} COMMAND ${name} --gtest_brief=1 ${T_ARGS})
  if(NOT T_TIMEOUT)
    if(OSTREL_WINDOWS)
      set(T_TIMEOUT 180)
    else()
      set(T_TIMEOUT 300)
    endif()
  endif()
  set(labels ${OSTREL_ARCH} ${T_LABELS})
  if(OSTREL_WINDOWS)
    list(APPEND labels wine)
  endif()
  set_tests_properties(${OSTREL_ARCH}.${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${labels}")
  if(T_RUN_SERIAL)
    set_tests_properties(${OSTREL_ARCH}.${name} PROPERTIES RUN_SERIAL ON)
  endif()
  ostrel_mark_not_run(${OSTREL_ARCH}.${name} ${name})
endfunction()

# A test listed in cmake/wow64-not-run.cmake is registered but disabled in the i686 build: CTest
# names it among the tests that did not run, and configuring prints why.
function(ostrel_mark_not_run test name)
  if(NOT OSTREL_ARCH STREQUAL "i686")
    return()
  endif()
  get_property(reason GLOBAL PROPERTY OSTREL_WOW64_NOT_RUN_${name})
  if(reason)
    set_tests_properties(${test} PROPERTIES DISABLED ON)
    message(STATUS "${test} does not run under the WoW64 Wine yet: ${reason}")
  endif()
endfunction()

# ostrel_guard_start_run(name): a second run of the Windows test `name` (after its properties are
# set) whose guarded test buffers have their start, not their end, against the no-access page
# (OSTREL_GUARD_SIDE=start, read by testing/guard_pages). It takes the first run's properties; a
# first run in a Wine prefix of its own gets a prefix of its own, so the two may run side by side.
function(ostrel_guard_start_run name)
  if(NOT OSTREL_WINDOWS OR NOT TARGET ${name})
    return()
  endif()
  set(first ${OSTREL_ARCH}.${name})
  set(twin ${first}.guard_start)
  add_test(NAME ${twin} COMMAND ${name} --gtest_brief=1)
  foreach(property TIMEOUT LABELS RUN_SERIAL DISABLED)
    get_test_property(${first} ${property} value)
    if(value)
      set_tests_properties(${twin} PROPERTIES ${property} "${value}")
    endif()
  endforeach()
  get_test_property(${first} ENVIRONMENT environment)
  if(NOT environment)
    set(environment "")
  endif()
  string(REGEX REPLACE "(OSTREL_WINEPREFIX=[^;]*)" "\\1-guard-start" environment "${environment}")
  list(APPEND environment OSTREL_GUARD_SIDE=start)
  set_tests_properties(${twin} PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# --- Export checks -------------------------------------------------------------------------
# ostrel_check_exports(target EXPECTED file): compares the built PE's export table (names and
# ordinals) and the imports the file names with the list kept in the repo. Runs in both Windows
# builds: it only reads the file with objdump.
if(EXISTS /usr/bin/python3 AND NOT Python3_EXECUTABLE)
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 COMPONENTS Interpreter)
function(ostrel_check_exports target)
  cmake_parse_arguments(E "" "EXPECTED" "" ${ARGN})
  if(NOT OSTREL_WINDOWS)
    return()
  endif()
  add_test(NAME ${OSTREL_ARCH}.exports.${target}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/exports/check_exports.py
            --objdump ${OSTREL_MINGW_TRIPLET}-objdump --arch ${OSTREL_ARCH}
            --expected ${E_EXPECTED} $<TARGET_FILE:${target}>)
  set_tests_properties(${OSTREL_ARCH}.exports.${target} PROPERTIES LABELS "${OSTREL_ARCH};exports" TIMEOUT 60)
  # A command that is not a target of this build never goes through the Wine emulator.
endfunction()

# ostrel_without_sanitizers(): the current folder's targets built without the sanitizers of the
# native build, for a ThreadSanitizer program (TSan cannot share a program with them).
function(ostrel_without_sanitizers)
  foreach(property COMPILE_OPTIONS LINK_OPTIONS)
    get_directory_property(options ${property})
    list(FILTER options EXCLUDE REGEX "^-fsanitize|^-fno-sanitize")
    set_directory_properties(PROPERTIES ${property} "${options}")
  endforeach()
  # The shared precompiled header was built with the sanitizers' flags.
  set(OSTREL_NO_TEST_PCH ON PARENT_SCOPE)
endfunction()

# --- Fuzzing and benchmarks (native only) ------------------------------------------------------
# ostrel_fuzz_target(name SOURCES ... [LIBS ...] [CORPUS dir...]): a libFuzzer target of the fuzz
# build (clang, -DOSTREL_FUZZ=ON). Its test is a short smoke run seeded with the corpora.
function(ostrel_fuzz_target name)
  cmake_parse_arguments(F "" "RUNS" "SOURCES;LIBS;CORPUS" ${ARGN})
  if(NOT OSTREL_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(NOT F_RUNS)
    set(F_RUNS 20000)
  endif()
  set(corpus_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            $<TARGET_FILE:${name}> -runs=${F_RUNS} -max_total_time=60 ${corpus_dir} ${F_CORPUS})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS "fuzz" TIMEOUT 180)
  file(MAKE_DIRECTORY ${corpus_dir})
endfunction()

# ostrel_benchmark(name SOURCES ... [LIBS ...]): a Google Benchmark program of the native build
# with -DOSTREL_BENCHMARKS=ON; not part of the test run (scripts/bench.sh runs them).
function(ostrel_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT OSTREL_BENCHMARKS OR NOT OSTREL_NATIVE)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt, in name order;
# ostrel_add_subfolders(FIRST a b) adds a and b before the others (folders the rest build on).
function(ostrel_add_subfolders)
  cmake_parse_arguments(S "" "" "FIRST" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  if(S_FIRST)
    list(REMOVE_ITEM children ${S_FIRST})
    list(PREPEND children ${S_FIRST})
  endif()
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# An import library that binds a DLL's exports by ordinal only, under names of the caller's own:
# ostrel_ordinal_imports(<target> DLL <name> ENTRIES <symbol> <argument bytes> <ordinal> ...).
# Link <target> to call the symbols; the argument bytes give the stdcall decoration on i686.
function(ostrel_ordinal_imports target)
  cmake_parse_arguments(O "" "DLL" "ENTRIES" ${ARGN})
  set(text "LIBRARY ${O_DLL}.dll\nEXPORTS\n")
  list(LENGTH O_ENTRIES count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 3)
    math(EXPR bytes_at "${i} + 1")
    math(EXPR ordinal_at "${i} + 2")
    list(GET O_ENTRIES ${i} symbol)
    list(GET O_ENTRIES ${bytes_at} bytes)
    list(GET O_ENTRIES ${ordinal_at} ordinal)
    if(OSTREL_ARCH STREQUAL "i686")
      set(symbol "${symbol}@${bytes}")
    endif()
    string(APPEND text "    ${symbol} @${ordinal} NONAME\n")
  endforeach()
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  file(WRITE ${def}.in "${text}")
  configure_file(${def}.in ${def} COPYONLY)
  set(implib ${CMAKE_CURRENT_BINARY_DIR}/lib${target}.a)
  add_custom_command(OUTPUT ${implib}
    COMMAND ${OSTREL_MINGW_TRIPLET}-dlltool -d ${def} -l ${implib}
    DEPENDS ${def} VERBATIM)
  add_custom_target(${target}_implib DEPENDS ${implib})
  add_library(${target} INTERFACE)
  # Whatever links the import library loads the DLL itself: build that too.
  add_dependencies(${target} ${target}_implib ${O_DLL})
  target_link_libraries(${target} INTERFACE ${implib})
endfunction()

# ostrel_simd_sources(target [SSE2 files...] [SSE41 files...] [AVX2 files...] [AVX512 files...])
# Adds the files of a kernel family's vector levels to the target, each compiled for its own
# instruction set (and at -O3 outside Debug, as every per-pixel loop), and defines
# OSTREL_SIMD_X86 on the target so its tables name them. Elsewhere than x86 the files are left
# out and the family keeps its plain loops. mingw cannot promise the 32-byte stack alignment that
# spilled 256-bit registers assume, so there the assembler turns aligned vector moves into
# unaligned ones.
function(ostrel_simd_sources target)
  cmake_parse_arguments(S "" "" "SSE2;SSE41;AVX2;AVX512" ${ARGN})
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|x86|i.86)$")
    return()
  endif()
  set(unaligned "")
  if(MINGW)
    set(unaligned -Wa,-muse-unaligned-vector-move)
  endif()
  set(flags_SSE2 -msse2)
  set(flags_SSE41 -mssse3 -msse4.1)
  set(flags_AVX2 -mssse3 -msse4.1 -mavx2 ${unaligned})
  set(flags_AVX512 -mssse3 -msse4.1 -mavx2 -mavx512f -mavx512bw -mavx512vl -mavx512vbmi -mavx512vnni ${unaligned})
  foreach(level SSE2 SSE41 AVX2 AVX512)
    foreach(file IN LISTS S_${level})
      target_sources(${target} PRIVATE ${file})
      set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES
        COMPILE_OPTIONS "${flags_${level}};$<$<NOT:$<CONFIG:Debug>>:-O3>")
    endforeach()
  endforeach()
  target_compile_definitions(${target} PRIVATE OSTREL_SIMD_X86)
endfunction()

# ostrel_precompile_headers(): called once the whole tree is read. Every C++ target of the project
# reuses its kind's precompiled header (above): a test program the one its OSTREL_PCH property
# names, any other target of the Windows builds the system headers' one.
function(ostrel_precompile_headers)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    if(NOT dir MATCHES "^${PROJECT_SOURCE_DIR}")
      continue()  # Google Test's own folder
    endif()
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      get_target_property(pch ${target} OSTREL_PCH)
      get_target_property(sources ${target} SOURCES)
      if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$"
         OR target MATCHES "^ostrel_(test_)?pch$" OR pch STREQUAL "none" OR "${sources}" MATCHES "\\.c(;|$)")
        continue()
      endif()
      if(NOT pch AND OSTREL_WINDOWS)
        set(pch ostrel_pch)
      endif()
      if(pch AND TARGET ${pch})
        target_precompile_headers(${target} REUSE_FROM ${pch})
        # A source built for another instruction set cannot take a header built without it.
        get_target_property(target_dir ${target} SOURCE_DIR)
        foreach(source ${sources})
          cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_dir})
          get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
          if(options MATCHES "(^|;)-m")
            set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
          endif()
        endforeach()
      endif()
    endforeach()
  endwhile()
endfunction()

# Test programs compile their sources in combined units of up to 16 (unity builds): a unit loads
# the precompiled header and instantiates Google Test's templates once, not once a source (twelve
# sources of one program took a third of their time apart). A source whose file-level names could
# meet another's is compiled on its own: cmake/unity_conflicts.py reads them. Called once the whole
# tree is read; OSTREL_UNITY_TESTS=OFF compiles every source alone.
option(OSTREL_UNITY_TESTS "Compile each test program's sources in combined units" ON)
function(ostrel_unity_tests)
  get_property(programs GLOBAL PROPERTY OSTREL_TEST_PROGRAMS)
  if(NOT OSTREL_UNITY_TESTS OR NOT programs)
    return()
  endif()
  set(listing "")
  foreach(program ${programs})
    get_target_property(sources ${program} SOURCES)
    get_target_property(dir ${program} SOURCE_DIR)
    set(paths "")
    foreach(source ${sources})
      if(source MATCHES "\\.(cpp|cc|cxx)$" AND NOT source MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
        list(APPEND paths ${source})
      endif()
    endforeach()
    list(LENGTH paths count)
    if(count GREATER 1)
      string(JOIN "|" line ${program} ${paths})
      string(APPEND listing "${line}\n")
    endif()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/unity_sources.txt "${listing}")
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/unity_conflicts.py
            --list ${CMAKE_BINARY_DIR}/unity_sources.txt
    OUTPUT_VARIABLE answer RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake/unity_conflicts.py failed (${status})")
  endif()
  string(REPLACE "\n" ";" lines "${answer}")
  foreach(line ${lines})
    string(REPLACE "|" ";" apart "${line}")
    list(POP_FRONT apart program)
    set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    # GCC takes an included source for a header and warns of every test fixture declared in its
    # anonymous namespace; in a combined unit that is each source's own namespace, as it was alone.
    target_compile_options(${program} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    if(apart)
      set_source_files_properties(${apart} TARGET_DIRECTORY ${program} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
