"""Cow: a big friendly head with ears, horns, forehead and muzzle, and its legs below."""

from drawing import blob, circle, curve, ellipse, rounded_rect


def draw(pic):
    # legs and chest peeking out under the muzzle
    pic.region("niutui",
               ellipse(145, 68, 60, 30),
               rounded_rect(94, 5, 136, 70, 14),
               rounded_rect(154, 5, 196, 70, 14))
    pic.line(curve([(96, 19), (115, 17), (134, 19)]))
    pic.line(curve([(156, 19), (175, 17), (194, 19)]))

    # ears stick out sideways, drooping a little
    ear = ellipse(38, 302, 34, 17, -12)
    pic.region("niuzuoer", ear)
    pic.line(ellipse(38, 301, 20, 7, -12))
    pic.region("niuyouer", ear.mirrored(141.5).moved(3, 0))
    pic.line(ellipse(38, 301, 20, 7, -12).mirrored(141.5).moved(3, 0))

    # horns curl up and out from the top of the head
    horn = blob([(78, 310), (98, 312), (96, 334), (82, 352), (70, 356), (72, 340), (76, 326)], 1.0)
    pic.region("niuzuojiao", horn.moved(6, -2))
    pic.region("niuyoujiao", horn.moved(6, -2).mirrored(141.5))

    # forehead: the upper head, wide where the ears join it
    pic.region("niuertou", blob([(141, 332), (205, 322), (240, 296), (228, 246), (200, 206), (141, 196),
                                  (82, 206), (54, 246), (43, 296), (77, 322)], 1.0))
    for x in (106, 177):
        pic.ink(ellipse(x, 262, 11, 14))
        pic.white(circle(x + 4, 267, 4))

    # muzzle: the lower face with nostrils and a smile
    pic.region("niulian", ellipse(143, 152, 86, 62))
    pic.ink(ellipse(114, 160, 9, 12, -15))
    pic.ink(ellipse(172, 160, 9, 12, 15))
    pic.line(curve([(112, 122), (143, 110), (174, 122)]))
