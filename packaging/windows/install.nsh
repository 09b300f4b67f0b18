# The layout files' type: the program's icon on every .zrt file and "Open with vk-layout"
# as its first command. SHCTX is the machine for an all-users install, else the user.
WriteRegStr SHCTX "Software\Classes\.zrt" "" "vk-layout.Layout"
WriteRegStr SHCTX "Software\Classes\.zrt" "Content Type" "application/x-vk-layout"
WriteRegStr SHCTX "Software\Classes\.zrt\OpenWithProgids" "vk-layout.Layout" ""
WriteRegStr SHCTX "Software\Classes\vk-layout.Layout" "" "VK stem layout"
WriteRegStr SHCTX "Software\Classes\vk-layout.Layout\DefaultIcon" "" "$INSTDIR\bin\vk-layout.exe,0"
WriteRegStr SHCTX "Software\Classes\vk-layout.Layout\shell\open" "" "Open with vk-layout"
WriteRegStr SHCTX "Software\Classes\vk-layout.Layout\shell\open\command" "" '"$INSTDIR\bin\vk-layout.exe" "%1"'
WriteRegStr SHCTX "Software\Classes\Applications\vk-layout.exe" "FriendlyAppName" "vk-layout"
WriteRegStr SHCTX "Software\Classes\Applications\vk-layout.exe\SupportedTypes" ".zrt" ""
# Explorer redraws the icons of files it already shows.
System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

# Studio IT decides about the firewall, so the installer asks; a silent install adds
# no rule. Windows puts a network of units alone (no gateway) in the Public profile,
# where replies to the discovery broadcast are dropped without a rule for them.
# $0 takes netsh's exit codes; the installer's own use of it is kept.
Push $0
MessageBox MB_YESNO|MB_ICONQUESTION "Allow vk-layout through Windows Defender Firewall?$\n$\nThe units answer discovery and send their messages as UDP datagrams to ports @VK_FIREWALL_UDP_PORTS@ of this computer. Without a rule for them, Windows drops these datagrams on a network it files as Public, which is what a network of units alone usually is.$\n$\nYes adds an inbound rule for vk-layout and vk-layout-cli, UDP ports @VK_FIREWALL_UDP_PORTS@, in every network profile." /SD IDNO IDNO vk_firewall_done
    nsExec::ExecToLog 'netsh advfirewall firewall delete rule name="vk-layout (VK units, UDP)"'
    Pop $0
    nsExec::ExecToLog 'netsh advfirewall firewall add rule name="vk-layout (VK units, UDP)" dir=in action=allow enable=yes profile=any protocol=UDP localport=@VK_FIREWALL_UDP_PORTS@ program="$INSTDIR\bin\vk-layout.exe"'
    Pop $0
    nsExec::ExecToLog 'netsh advfirewall firewall add rule name="vk-layout (VK units, UDP)" dir=in action=allow enable=yes profile=any protocol=UDP localport=@VK_FIREWALL_UDP_PORTS@ program="$INSTDIR\bin\vk-layout-cli.exe"'
    Pop $0
vk_firewall_done:
Pop $0
