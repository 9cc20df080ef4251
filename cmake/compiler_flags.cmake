# Flags for every target of ours. The output is chaotic, so the two builds
# only sound the same if they evaluate every expression alike: no contraction
# into fused multiply-adds, no fast-math, and SSE arithmetic on 32-bit x86 too.
add_compile_options(-ffp-contract=off -fno-fast-math -fvisibility=hidden -fvisibility-inlines-hidden)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "i.86" OR (WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4))
  add_compile_options(-msse2 -mfpmath=sse)
endif()

function(vexmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
