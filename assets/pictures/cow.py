"""Cow: a big friendly head with ears, horns, forehead and muzzle, and its legs below."""

from drawing import blob, circle, curve, ellipse, rounded_rect


def draw(pic):
    # legs and chest peeking out under the muzzle; the hooves stand clear of the bottom edge, so that
    # on the picture board they stay inside its frame
    pic.region("niutui",
               ellipse(145, 70, 62, 32),
               rounded_rect(93, 15, 137, 72, 15),
               rounded_rect(153, 15, 197, 72, 15))
    pic.line(curve([(95, 30), (115, 27), (135, 30)]))
    pic.line(curve([(155, 30), (175, 27), (195, 30)]))
    pic.line(blob([(100, 64), (118, 84), (132, 70), (120, 52)]), width=3.5)

    # ears stick out sideways, drooping a little
    ear = ellipse(40, 300, 35, 33, -14)
    inner = ellipse(37, 299, 20, 16, -14)
    pic.region("niuzuoer", ear)
    pic.line(inner)
    pic.region("niuyouer", ear.mirrored(141.5).moved(3, 0))
    pic.line(inner.mirrored(141.5).moved(3, 0))

    # stubby horns curl up and out from the top of the head
    horn = blob([(66, 306), (108, 308), (108, 330), (98, 350), (78, 364), (58, 364), (64, 346), (66, 326)], 1.0)
    pic.region("niuzuojiao", horn.moved(4, -4))
    pic.region("niuyoujiao", horn.moved(4, -4).mirrored(141.5))

    # forehead: the upper head, wide where the ears join it, with a patch
    pic.region("niuertou", blob([(141, 334), (205, 326), (240, 298), (236, 250), (216, 212), (180, 196),
                                  (141, 192), (102, 196), (66, 212), (46, 250), (42, 298), (77, 326)], 1.0))
    pic.line(blob([(160, 326), (200, 318), (216, 292), (196, 276), (178, 290), (156, 300)], 1.0), width=3.5)
    for x in (104, 178):
        pic.ink(ellipse(x, 256, 12, 15))
        pic.white(circle(x + 4, 262, 4.5))

    # muzzle: the lower face with nostrils and a smile
    pic.region("niulian", ellipse(143, 154, 92, 64))
    pic.ink(ellipse(117, 166, 12, 8, 25))
    pic.ink(ellipse(169, 166, 12, 8, -25))
    pic.line(curve([(112, 128), (143, 114), (174, 128)]))
    # a curl of hair between the horns
    pic.line(curve([(128, 322), (136, 336), (146, 334), (143, 322), (152, 316)]), width=4)
