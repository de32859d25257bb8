# Profile-guided build of the page engine: scripts/pgo-profile.sh builds an
# instrumented engine in a tree of its own (ZV_PGO_STAGE=generate), runs
# PageTrainer over the engine tests' pages, and hands the
# profile to this tree (ZV_PGO_PROFILE). The page reader runs a dozen element
# classes' code in turn for every element; laid out by the profile, the code
# a load runs sits together and its branches fall through.
set(ZV_PGO_STAGE "" CACHE STRING "generate: build the page engine instrumented for PageTrainer")
set(ZV_PGO_PROFILE "" CACHE PATH "Folder of the page engine's trained profile (empty: no profile-guided build)")
set(ZV_PGO_PROFILE_ID "" CACHE STRING "Digest of the profile's files; a new one rebuilds the page engine")

# zv_profile_guided(<target>)
# No warnings here: the profile moves inlining, and GCC's flow-based checks
# then see things that are not there (a class's own operator delete
# "mismatching" its operator new, say), besides a note for every function
# the training never ran. The usual build (CI's) keeps every warning an
# error.
function(zv_profile_guided target)
  if(ZV_PGO_STAGE STREQUAL "generate" OR ZV_PGO_PROFILE)
    target_compile_options(${target} PRIVATE -w)
  endif()
  if(ZV_PGO_STAGE STREQUAL "generate")
    if(NOT ZV_PGO_PROFILE)
      message(FATAL_ERROR "ZV_PGO_STAGE=generate needs ZV_PGO_PROFILE, the folder the training run writes")
    endif()
    # Object paths count from the build tree, so that the profiled tree and
    # the one that uses the profile name each object's data alike.
    target_compile_options(${target} PRIVATE -fprofile-generate -fprofile-update=single
      "-fprofile-dir=${ZV_PGO_PROFILE}" "-fprofile-prefix-path=${CMAKE_BINARY_DIR}")
    target_link_options(${target} INTERFACE -fprofile-generate)
  elseif(ZV_PGO_PROFILE)
    # Code the training never ran keeps its usual optimisation; a source
    # changed since the training keeps it for the functions that changed.
    target_compile_options(${target} PRIVATE -fprofile-use -fprofile-partial-training
      "-fprofile-dir=${ZV_PGO_PROFILE}" "-fprofile-prefix-path=${CMAKE_BINARY_DIR}"
      -Wno-missing-profile -Wno-coverage-mismatch)
    # The digest is part of each compile line: a compiler cache and Ninja
    # both see a new profile as a change.
    target_compile_definitions(${target} PRIVATE "ZV_PGO_PROFILE_ID=${ZV_PGO_PROFILE_ID}")
  endif()
endfunction()
