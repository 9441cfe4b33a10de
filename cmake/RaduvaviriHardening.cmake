# The hardening a distribution builds its packages with, for the release
# builds (Release, RelWithDebInfo, MinSizeRel) that the packages come from; the
# sanitized Debug build of the tests goes without it. _FORTIFY_SOURCE checks
# the bounds of the C library's copies (it needs the optimiser), the stack
# protector the frames that hold arrays. On ELF targets the return and jump
# targets are marked for the processor's control-flow protection, and the
# programs are linked with full RELRO and immediate binding: their relocation
# tables are read-only once they run. PE (MinGW) has none of these three.
set(_release_configs Release RelWithDebInfo MinSizeRel)
set(_release "$<IN_LIST:$<CONFIG>,${_release_configs}>")
if(NOT MSVC AND NOT RADUVAVIRI_SANITIZE AND NOT RADUVAVIRI_FUZZ)
  add_compile_options("$<${_release}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
  if(WIN32)
    # MinGW's stack protector and checked functions live in libssp, which the
    # driver links only when it links with the flag.
    add_link_options("$<${_release}:-fstack-protector-strong>")
  else()
    include(CheckCXXCompilerFlag)
    check_cxx_compiler_flag(-fcf-protection RADUVAVIRI_HAS_CF_PROTECTION)
    if(RADUVAVIRI_HAS_CF_PROTECTION)
      add_compile_options("$<${_release}:-fcf-protection>")
    endif()
    add_link_options("$<${_release}:-Wl,-z,relro,-z,now>")
  endif()
endif()
