# Warning flags for the project's own targets: splash_warnings(<target>).
function(splash_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()
