# Installs the build into a fresh prefix and runs the installed program from
# elsewhere: it must find its modes there, not in the build tree.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P InstalledTree.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "install failed: ${error}")
endif()
file(GLOB modes ${PREFIX}/lib*/movlet/libmovlet_modes.so ${PREFIX}/lib/*/movlet/libmovlet_modes.so)
if(NOT modes)
    message(FATAL_ERROR "no libmovlet_modes.so under ${PREFIX}/lib*/movlet")
endif()

file(MAKE_DIRECTORY ${PREFIX}/home)
# The loader's trace names every file it opens.
function(run_installed expected_status expected_output expected_trace)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${PREFIX}/home XDG_CONFIG_HOME=${PREFIX}/home/config
            LD_DEBUG=files ${PREFIX}/bin/movlet ${ARGN}
        WORKING_DIRECTORY ${PREFIX}/home
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
    if(NOT status EQUAL expected_status OR NOT output MATCHES "${expected_output}")
        message(FATAL_ERROR "movlet ${ARGN}: status ${status}, output:\n${output}\n${error}")
    endif()
    if(NOT error MATCHES "${expected_trace}")
        message(FATAL_ERROR "movlet ${ARGN} did not load ${expected_trace}:\n${error}")
    endif()
endfunction()
run_installed(0 "^Movlet [0-9.]+ \\(" "libc\\.so" --version)
run_installed(0 "^Movlet acceptance self-test: 16/16 passed\n"
    "needed by ${PREFIX}/bin/\\.\\./lib[^ ]*/movlet/libmovlet_modes\\.so" --acceptance-selftest)
file(REMOVE_RECURSE ${PREFIX})
