// Pictures of the characters above U+FFFF that the program's texts use, drawn from the
// font Symbola (free for any use). Written by scripts/generate_symbol_pictures.
#include "toolkit/symbol_pictures.h"

namespace tk {

// The one table that nearest_picture in symbol_label.cpp searches from front to back, keeping the
// entry of the wanted symbol whose height differs least. Its comparison is strict, so on a tie the
// earlier entry stays, and with the heights listed in rising order that is the smaller picture. A
// font with ascent 15 and descent 4 asks for 15 + 4 / 2 = 17 and gets that height exactly; 22 lies
// one away from both 21 and 23 and gets 21. Requests below 12 end at 12 and those above 31 at 31.
// A symbol without an entry yields a null pointer there, and the text is then set unchanged.
const std::vector<SymbolPicture>& symbol_pictures() {
    // Built on the first call and reused afterwards; the language runs this initialisation once
    // even when threads race to it. The pieces of each base64 text are adjacent literals that join
    // into one string, so no comma may stand between them. Symbol and height together must be
    // unique: the caller names the Tk image after them, for example symbol_picture_127925_12 for
    // the first entry, and a second entry with the same pair would never be picked. A symbol up to
    // U+FFFF would not be found either, because leading_symbol passes on only characters above
    // that.
    static const std::vector<SymbolPicture> pictures = {
        // U+1F3B5 MUSICAL NOTE, 12 pixels high
        {U'\U0001F3B5', 12,
         "iVBORw0KGgoAAAANSUhEUgAAAAwAAAAMCAQAAAD8fJRsAAAAoElEQVQY023PoWpCARQG4G/XTVgwbrMM08LAYLXNuCcwDOza"
         "9FlMro8xWLJcELvFJNoGy8LCXRAx7Bjkgnf6t8MH/zkHHvWcpITMp7C0O+VXYSv1IilCSyoTwkT5GBIfbg2shW6+49pA3bed"
         "sRtNX9ID9YUwNXRhZKaR13SEEDYeiueuPKnhykLFr20Of96Eez/e3ZmL/79cant2NtXjYQ99VSq6XfgZoAAAAABJRU5ErkJg"
         "gg=="},
        // U+1F3B5 MUSICAL NOTE, 14 pixels high
        {U'\U0001F3B5', 14,
         "iVBORw0KGgoAAAANSUhEUgAAAA8AAAAOCAQAAABag45kAAAAvElEQVQY033QMUtCARSG4UdzkBAECZeG5qYo7qaEawTtLS3t"
         "Qf9C+gdu4ewWLuGg/oiCFpfaQzCyrp4WwavcPNvhfb/D4QPu7ZyBi3ywBw50JVLv5nnSoV8LYa7nOE8YepAK4Utj+zjh251P"
         "ZypOdbLJE1eq+gpKroVUYQ0blsKbtktlE2Gczd4KIUwMUNNS3vx6thJCoqSYhUUfbvystiMtze1aXj2p2zfyrObFdI0zP6o7"
         "V/H4f/fJho4/HaIxx0BxX0MAAAAASUVORK5CYII="},
        // U+1F3B5 MUSICAL NOTE, 16 pixels high
        {U'\U0001F3B5', 16,
         "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAQAAAC1+jfqAAAA1UlEQVQoz33RPUoDARCG4ScRTGeihaDWhoCtrWBhZxoLC0UM"
         "WHmBENBTeAA7LeMJUgmW5gT+YGMTEUQhEbKOhTFxXTbTzcw7833MAFUFOTEDTiQeTIlDz7amAWUD4VZTNQ9p+xRC6KpnPZBY"
         "8GYZS/b13fzfUPKorKEjhKHVrMipI7ArhOPfctGsK33XOhqo2AMfk8n6yNyLC9touXOpNAE2RkB4zVr7EemOkVBTMZduf9lx"
         "P87nbaZvWsSTdWd6Em3veuIvUEjBa2oWnRvkf+XASrrwDeb5PqLz6y+/AAAAAElFTkSuQmCC"},
        // U+1F3B5 MUSICAL NOTE, 17 pixels high
        {U'\U0001F3B5', 17,
         "iVBORw0KGgoAAAANSUhEUgAAABEAAAARCAQAAACRZI9xAAAA8ElEQVQoz4XQIUuDURQG4GdzKl8RDAs6FmTBpkEwrhkEoygs"
         "LIrBZvAPCJoMw+gPEKPBH2BTQTApWBxiEAdTg7DpOBbd9zGGnnThPvc951ygquafWnBr4m8y5t2dFfm/0LEQmhqWFIaTVeFD"
         "COHZtpFhrVp2dX5QOE2zfnXPtJ4tiYpxzGq5HMypeDSKxJ4QKchjXsO+TxfWUHCmi8n0ddGbENo2XCPRFMJhSqr9EV9cWUbJ"
         "jlp29aJuH305H/4nB30SwpQZ5UFScJIhZXX17HUeX9ZtegBHEveSLMllziUdFXPabtxnm6T1hJxFr1nANx0MUx/mTfUrAAAA"
         "AElFTkSuQmCC"},
        // U+1F3B5 MUSICAL NOTE, 20 pixels high
        {U'\U0001F3B5', 20,
         "iVBORw0KGgoAAAANSUhEUgAAABQAAAAUCAQAAAAngNWGAAABBklEQVQoz43QsSuEcRgH8M+dQp26MxgURVcySREGg0GymMwW"
         "JZPZdIPxiuwG2W0YxGBE+QeoE0pusYl03fszuN5e517nGZ8+fX/P7wtkzPrnVPX8DbIx3Nf9n8SyoGJNrh2cFgTBhxPr+tJh"
         "xqO3Bg4+7Smk0S1XjmIaVPS3hkNqBmy4jelZWuaxTTDjokFHm8mwGZ3mPOhARpcXQbD0s8cd9y5VRKqWMehaL3hKpg3EN70r"
         "uQElkbrdn88WEz999WwB5HX9bvAuQYPz9LIXRQkYyZk01oyyOLWqFm8idROmW0EOzLpsbLb1e5D/fWGyzaInn1YcG3GYDr9n"
         "XodxZW2nYKrV+gsdvV+O6TNmqAAAAABJRU5ErkJggg=="},
        // U+1F3B5 MUSICAL NOTE, 21 pixels high
        {U'\U0001F3B5', 21,
         "iVBORw0KGgoAAAANSUhEUgAAABUAAAAVCAQAAAADHm0dAAABKElEQVQoz4XRwSulURgH4CdEkihlbiMuNaVEIqVZTM1sLCws"
         "/AmKlNWMyEKxsBCZHTYW9mRjMTUrzWKa2FhYWpAF6kahuSIdCx999/L5fptzenvO6T3v4SmL2qSkJFprDKfR0mhtMevWPyHt"
         "AC2C4MCI2nS8LwiCezt+aHqPTgvyEQ8ebGpIok0eLLh7wcGF7iT825oeuzF8pvptOuhSJdotuIrwRNKMDw1F+2Y5QbBV+AUf"
         "LPtr3Sc/fQcffXZUMPcoz93dGHCiH1VOo9pYHNbFnnFt1R/Q4Zcd44W3lruP4ZxbX5KHvxGjRU8pTtZlAb3BV73KigfEsT65"
         "WC2PTp3KX1P2dNl+qa3IOJfxP7mRVqMmfVNhXp0Zqak0pdGS+nRK1pzM6/IjsGdwHDoIFcIAAAAASUVORK5CYII="},
        // U+1F3B5 MUSICAL NOTE, 23 pixels high
        {U'\U0001F3B5', 23,
         "iVBORw0KGgoAAAANSUhEUgAAABgAAAAXCAQAAAC7KEemAAABUUlEQVQ4y5XSP0jUYRzH8dd5J3bmnyyRIIVAcDSQplSEoDXC"
         "xQYHUVw0DhwEEQdpcWq9oKUCHdwSQdobxP2mQEhBhGop0o48fRzuh9791F93n2d5eJ7P+/t9vt/vQ1mPDKtLU3bqA0YEM/UA"
         "TX4LPuipHVkXBCUbxt2rBXgpXKxTX+TcTQZa/PHTaQV2bEkmCXnvu8UKIAi2NN4MDAkGjdqtQt4k5SjII2VQ3lEEFN2/GZj0"
         "S2u07/E1Qp5XWhrAUyuW9VlzbAp0yPoYee7E485Hkf7JmfdNBt2K/kbn/XHgR0WJcw6Mg1kngpLXcXtKsWpknxWkQLchXdeV"
         "ul3VxpLgRfKMx2LDCjb9R6sxYA85aZNXreW2Tly0sKxD3HZL81UgDc58suuxdnBi1pmsB/btJT0sbcQr03q1yct4m/xXL/XQ"
         "ik4LntVmhwHvPLn+6hy1J4jsNgp1jQAAAABJRU5ErkJggg=="},
        // U+1F3B5 MUSICAL NOTE, 27 pixels high
        {U'\U0001F3B5', 27,
         "iVBORw0KGgoAAAANSUhEUgAAABsAAAAbCAQAAAAn3TzeAAABiklEQVQ4y5XUT0gUcRjG8c9uRH9ICQwtIpI9GGEahiB0CAIj"
         "ugSdO9hFPXQIOmVQFwmEEEGMCLOCDiEdIoIIDxERgaeKCoJOgUYQ3ZaydnU67DTuzmwzzvMefjPv/L68Mw/P/KjprH1yaFO4"
         "3rPDizxgTY9917Hx7cVwfWWXl3rzTusSCFTdzot+FIT11rgBhY1h4xFWqyVTurKxboGylQZ01ayWLHBRxeXYzMBne9KxEYEz"
         "zivHwHe2pmGtyubR7qI3DeBY+rwZK9rC615P6l40VSWrLtXdP4jAbcnNB9204JY+PLRkM9jrqNEQqoS9Oh33J7L7iiPWDIFO"
         "VdUoAAk9b/j4q+Z9CBPyLwA/nUhin2J2X1dxOnx2yoQL9jez4VkMq/pqMSsZDCdyEQgcy8K21GV/vW6gDdv/D/b4kcCeYgqT"
         "zZEi3hu0HOt/QUHBWnOsdgR9c1+n7qj727Cikl92Zttz2IQFr93Vg2kdrjmQ7em6DrnjpJK5PBD9dhv0KPvPjuucsTTz/wKt"
         "kbp+of/hTAAAAABJRU5ErkJggg=="},
        // U+1F3B5 MUSICAL NOTE, 31 pixels high
        {U'\U0001F3B5', 31,
         "iVBORw0KGgoAAAANSUhEUgAAAB4AAAAfCAQAAABaZbWMAAABrElEQVQ4y53TP2gTURgA8F9jxaqTBQehFYmLFgQHBUEXRR0s"
         "FZ06SNUODjqJOhVEFJcULWR1ECGDf9BBHFQE/4BVFMFB3BQLIkZBsXRIwXDPIWe45JJeku9xw933fu/jfe8dtRhyXr8eY7tg"
         "b694WPCoV0xZUJTrDV8XBG/t6AWPCfF47bjB7vAKC3UeVL1wzsbO+e0E/j/eOWGgE3xIEJRTC8zZnY37lQVnVVM8cqYVSB5N"
         "VQmRIypNs/pcMZFVe5NgFusV/WyqvmBdFn8qko83MeaeKMEvZeFRQSHxvs3XOn6Thft89MuqxJcDdfytVcPybvlu0azDgqsG"
         "TcbZrU4n5lbStTb4ndjXDat98dkyMNLQslIazzR1teSYYDyVnbc5je+nrsSMD97X80c98VIxPoOmuNbiRj8TjGb1FiZa4CB4"
         "1Qle6UcbviWL5lScapPbh/3YufQSF1tWLuBm/LSpDBdMiVK5OfzFYvbe9/jUULdsjbWm5TzopHXLTXpsXvDHXXkUjdiV/Tcl"
         "YyA+hcum8NBwN7i2wB3jKDjZLa3FQc8b/qou8dDSE/4BOKbkEQNJ0zAAAAAASUVORK5CYII="},
    };
    // Returned by reference because callers keep pointers into the table: nearest_picture hands
    // back the address of an element, and show_text_with_symbol_picture reads its symbol, height
    // and data after the search loop has ended. That works since the vector is static and const,
    // so its elements are neither moved nor destroyed between calls. A vector returned by value
    // would die with the loop and leave that address dangling. The base64 pointers refer to string
    // literals, which last as long as the program, so no entry owns memory that must be freed.
    return pictures;
}

}  // namespace tk
