# The ad-mediation SDK key is a build setting: empty, or 86 letters, digits,
# hyphens and underscores. A bad key stops the configure step; the message
# never repeats the key.
function(truckgame_check_sdk_key key)
  if(key STREQUAL "")
    return()
  endif()
  string(LENGTH "${key}" length)
  if(NOT length EQUAL 86 OR NOT key MATCHES "^[A-Za-z0-9_-]+$")
    message(FATAL_ERROR "TRUCKGAME_AD_SDK_KEY must be empty or 86 letters, digits, hyphens and underscores (the value given is ${length} characters long and is not shown).")
  endif()
endfunction()

# Script mode, for the configure check's own test: cmake -DKEY=... -P SdkKey.cmake
if(CMAKE_SCRIPT_MODE_FILE AND CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  truckgame_check_sdk_key("${KEY}")
endif()
