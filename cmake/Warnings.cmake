# Warnings for our own targets only (korvinta_warnings), so that a new one
# shows in every build; third-party headers come in as system headers and stay
# quiet. KORVINTA_WERROR makes them fail the build, as CI does.
set(KORVINTA_WARNING_FLAGS -Wall -Wextra -Wshadow -Wconversion)
if(KORVINTA_WERROR)
  list(APPEND KORVINTA_WARNING_FLAGS -Werror)
endif()

function(korvinta_warnings target)
  target_compile_options(${target} PRIVATE ${KORVINTA_WARNING_FLAGS})
endfunction()
