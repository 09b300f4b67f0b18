# The addresses that ship in the package, the store's description and the installers.
# Empty, each field that would carry one is left out: a made-up address looks real to a
# user and to every checker, and leads nowhere. Set them for a real release.
set(VK_HOMEPAGE_HELP
    "Where the project publishes itself; its screenshots are under docs/images there")
set(VK_MAINTAINER_HELP
    "The Debian package's Maintainer as \"Name <address>\"; empty names the project with an empty address")
set(VK_HOMEPAGE "" CACHE STRING "${VK_HOMEPAGE_HELP}")
set(VK_MAINTAINER "" CACHE STRING "${VK_MAINTAINER_HELP}")

# Names under the domains reserved for examples and tests (RFC 2606, RFC 6761) never
# reach anyone; a build folder made before these defaults were emptied still holds one.
set(reserved_domain "(^|\\.)(example|invalid|test|localhost|example\\.(com|org|net))$")
foreach(field VK_HOMEPAGE VK_MAINTAINER)
    set(host "")
    if(${field} MATCHES "^[A-Za-z]+://([^/:]+)")
        set(host ${CMAKE_MATCH_1})
    elseif(${field} MATCHES "@([^>]+)>$")
        set(host ${CMAKE_MATCH_1})
    endif()
    string(TOLOWER "${host}" host)
    if(host MATCHES "${reserved_domain}")
        message(WARNING "${field} \"${${field}}\" is on a reserved domain; left empty")
        set(${field} "" CACHE STRING "${${field}_HELP}" FORCE)
    endif()
endforeach()
