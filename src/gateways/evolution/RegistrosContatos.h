#pragma once

#include <QList>
#include <QString>

namespace talvora {

// What the server says about the instance's WhatsApp world: contacts, groups, labels, profile pictures.

struct TContato {
    QString fone; // number or address of the contact
    QString Nome;
    QString foto; // address of the profile picture
    bool operator==(const TContato&) const = default;
};

struct TGrupo {
    QString ID;
    QString Subject;
    QString SubjectOwner;
    qint64 SubjectTime = 0;
    qint64 Creation = 0;
    QString Owner;
    QString Desc;
    QString DescId;
    bool Restrict = false;
    bool Announce = false;
    bool operator==(const TGrupo&) const = default;
};

struct TGrupoMembro {
    QString ID;
    bool Admin = false;
    bool operator==(const TGrupoMembro&) const = default;
};

struct TEtiqueta {
    QString ID;
    QString Name;
    QString Color;
    QString PredefinedId;
    bool operator==(const TEtiqueta&) const = default;
};

struct TFotoPerfilResponse {
    QString WUID;
    QString ProfilePictureURL;
    QString Filepath; // where the picture was saved, or empty
    bool operator==(const TFotoPerfilResponse&) const = default;
};

using TContatos = QList<TContato>;
using TGrupos = QList<TGrupo>;
using TGrupoMembros = QList<TGrupoMembro>;
using TEtiquetas = QList<TEtiqueta>;

} // namespace talvora
