# cmake -DBUILD_DIR=<build> -DPREFIX=<prefix> -P InstallForTests.cmake
# Installs the build into an empty prefix.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} COMMAND_ERROR_IS_FATAL ANY)
