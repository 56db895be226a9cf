# Turns config/app.json and the build settings into C++ at configure time. Editing either file
# re-runs the configuration.
set(app_json_path ${CMAKE_SOURCE_DIR}/config/app.json)
set(settings_path ${CMAKE_SOURCE_DIR}/config/build-settings.env)
if(NOT EXISTS ${settings_path})
    set(settings_path ${CMAKE_SOURCE_DIR}/config/build-settings.example.env)
endif()
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${app_json_path} ${settings_path} ${CMAKE_SOURCE_DIR}/config/build-settings.example.env)

file(READ ${app_json_path} app_json)
string(JSON config_version GET "${app_json}" version)
if(NOT config_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "config/app.json carries version ${config_version}, the project ${PROJECT_VERSION}")
endif()
set(web_package ${CMAKE_SOURCE_DIR}/web/package.json)
if(EXISTS ${web_package})
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${web_package})
    file(READ ${web_package} web_json)
    string(JSON web_version GET "${web_json}" version)
    if(NOT web_version STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "web/package.json carries version ${web_version}, the project ${PROJECT_VERSION}")
    endif()
endif()

# KEY=VALUE lines; blank lines and # comments skipped. Values go into a raw string literal.
file(STRINGS ${settings_path} setting_lines)
set(settings_entries "")
foreach(line IN LISTS setting_lines)
    if(line MATCHES "^[ \t]*#" OR NOT line MATCHES "=")
        continue()
    endif()
    string(FIND "${line}" "=" eq)
    string(SUBSTRING "${line}" 0 ${eq} key)
    math(EXPR value_start "${eq} + 1")
    string(SUBSTRING "${line}" ${value_start} -1 value)
    string(STRIP "${key}" key)
    string(APPEND settings_entries "    {\"${key}\", R\"wfsetting(${value})wfsetting\"},\n")
    # UPDATE_CA_FILE names a PEM file (relative to the source tree) whose certificates are
    # compiled in as UPDATE_CA_PEM.
    if(key STREQUAL "UPDATE_CA_FILE" AND NOT value STREQUAL "")
        set(ca_path ${CMAKE_SOURCE_DIR}/${value})
        file(READ ${ca_path} ca_pem)
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ca_path})
        string(APPEND settings_entries "    {\"UPDATE_CA_PEM\", R\"wfsetting(${ca_pem})wfsetting\"},\n")
    endif()
endforeach()

set(WF_APP_CONFIG_JSON "${app_json}")
set(WF_BUILD_SETTINGS_ENTRIES "${settings_entries}")
configure_file(${CMAKE_SOURCE_DIR}/src/config/app_config_data.cpp.in
               ${WF_GENERATED_DIR}/app_config_data.cpp @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/src/config/version.h.in ${WF_GENERATED_DIR}/version.h @ONLY)
string(JSON WF_APP_IDENTIFIER GET "${app_json}" identifier)
string(JSON WF_PRODUCT_NAME GET "${app_json}" productName)
configure_file(${CMAKE_SOURCE_DIR}/src/config/product_identity.h.in
               ${WF_GENERATED_DIR}/product_identity.h @ONLY)
