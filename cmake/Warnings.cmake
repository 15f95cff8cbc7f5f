# Warning flags for the project's own targets: own_warnings(<target>), also spelt
# splash_warnings(<target>) outside engine/.
function(own_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()
function(splash_warnings target)
  own_warnings(${target})
endfunction()
