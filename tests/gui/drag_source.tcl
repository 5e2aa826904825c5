# Another X program to drag files from, with tkdnd, as a file manager does; a test moves
# the pointer. It talks on standard input and output, UTF-8, one line at a time:
#   in:  the folder that holds the tkdnd package to load
#   in:  "X Y", where the window's top-left corner goes
#   out: "source X Y WIDTH HEIGHT", the drag widget on the screen, once it is shown
#   in:  a Tcl list of paths, which the next drag carries
#   out: "ready"
#   out: "started" when a drag begins, "ended ACTION" when it is over: "copy" when the
#        target took the drop, "refuse_drop" when nothing did
fconfigure stdin -encoding utf-8 -translation lf
fconfigure stdout -encoding utf-8 -translation lf -buffering line

set auto_path [linsert $auto_path 0 [gets stdin]]
package require tkdnd

# A file URI with every byte of the path outside the unreserved characters and "/"
# percent-encoded, as file managers send them: tkdnd takes the URI list apart at white
# space and decodes the escapes as UTF-8.
proc file_uri {path} {
    set uri file://
    foreach byte [split [encoding convertto utf-8 $path] ""] {
        if {[string match {[-A-Za-z0-9/._~]} $byte]} {
            append uri $byte
        } else {
            binary scan $byte H2 hex
            append uri % [string toupper $hex]
        }
    }
    return $uri
}

set uris {}
# The data stays out of the binding's script, where tkdnd would replace %-sequences.
proc drag_data {} {
    puts started
    return [list copy DND_Files $::uris]
}

lassign [gets stdin] x y
wm geometry . 240x80+$x+$y
label .source -text "drag" -background yellow
pack .source -fill both -expand 1
tkdnd::drag_source register .source DND_Files
bind .source <<DragInitCmd>> drag_data
proc drag_ended {action} { puts "ended $action" }
bind .source <<DragEndCmd>> {drag_ended %A}
tkwait visibility .source
puts "source [winfo rootx .source] [winfo rooty .source] [winfo width .source] [winfo height .source]"

proc take_paths {} {
    if {[gets stdin line] < 0} {
        if {[eof stdin]} exit
        return
    }
    set ::uris {}
    foreach path $line { lappend ::uris [file_uri $path] }
    puts ready
}
fileevent stdin readable take_paths
