# Included by the top folder for a fuzz build, before any target: every
# library is built with the fuzzer's coverage and the sanitizers' checks, so
# a harness finds faults inside the code it reaches. The harnesses add the
# fuzzer's own main when they link (fuzz/CMakeLists.txt).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ZV_BUILD_FUZZ needs clang (libFuzzer); configure with CC=clang CXX=clang++")
endif()
set(ZV_FUZZ_SANITIZERS "address,undefined")
add_compile_options(-fsanitize=fuzzer-no-link,${ZV_FUZZ_SANITIZERS}
  # A report of undefined behaviour ends the run, so the fuzzer keeps the input.
  -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=${ZV_FUZZ_SANITIZERS})
