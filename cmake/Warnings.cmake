# Warning flags for the project's own targets: own_warnings(<target>).
function(own_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()
