/*
 * Checks ReleveFichier, which tells a statement's format from its first bytes and reads OFX,
 * CAMT.053 and MT940 into the same ReleveBancaire::Lecture as the CSV reader. The helper texts
 * flattens a reading into each kept line's texte() plus ";" and its reference, followed by each
 * set-aside line as its number and reason. OFX is read from a file written into a temporary
 * folder, while CAMT and MT940 are read from bytes in memory.
 */
#include "ReleveFichier.h"
#include "StoreError.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

// Statements in the formats that say what each figure is: OFX and CAMT.053, read into
// the same lines as a CSV file.
class TestReleveFichier : public QObject {
    Q_OBJECT

    static QStringList texts(const ReleveBancaire::Lecture &lecture)
    {
        QStringList out;
        for (const auto &l : lecture.lignes)
            out << l.texte() + u';' + l.reference;
        for (const auto &e : lecture.ecartees)
            out << QStringLiteral("%1 %2").arg(e.ligne).arg(e.raison);
        return out;
    }

private slots:
    void formatIsToldByTheContent_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("format");
        // The format comes from the head alone. The clues are an OFXHEADER line, an OFX processing
        // instruction after the XML declaration, the camt.053 namespace on Document, or MT940 tags
        // such as :20: and :61:. Anything else is taken as CSV.
        QTest::newRow("OFX 1") << QByteArray("OFXHEADER:100\nDATA:OFXSGML\n") << int(ReleveFichier::Format::Ofx);
        QTest::newRow("OFX 2") << QByteArray("<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\"?>\n<OFX>")
                               << int(ReleveFichier::Format::Ofx);
        QTest::newRow("CAMT") << QByteArray("<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:"
                                            "camt.053.001.02\">")
                              << int(ReleveFichier::Format::Camt);
        QTest::newRow("MT940") << QByteArray(":20:STMT\n:25:12345678/0001\n:28C:1/1\n:61:2603050305D12,50NTRFNONREF\n")
                               << int(ReleveFichier::Format::Mt940);
        QTest::newRow("CSV") << QByteArray("Date;Libellé;Montant\n") << int(ReleveFichier::Format::Csv);
    }
    void formatIsToldByTheContent()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, format);
        QCOMPARE(int(ReleveFichier::format(head)), format);
    }

    void ofx()
    {
        // QTemporaryDir removes the folder, and the statement written into it, when it goes out of
        // scope.
        QTemporaryDir folder;
        const QString path = TestFiles::write(
            folder, "releve.ofx",
            "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
                   "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n"
                   "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20260331120000"
                   "<LANGUAGE>FRA</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0"
                   "<SEVERITY>INFO</STATUS><STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>30004<BRANCHID>00001"
                   "<ACCTID>0001234567<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20260301"
                   "<DTEND>20260331\n"
                   "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260305<TRNAMT>-250.00<FITID>A1<CHECKNUM>7001"
                   "<NAME>CHEQUE 7001</STMTTRN>\n"
                   "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20260314120000<DTAVAIL>20260315<TRNAMT>1284.00<FITID>A2"
                   "<NAME>VIR RECU<MEMO>FACTURE 12</STMTTRN>\n"
                   "</BANKTRANLIST><LEDGERBAL><BALAMT>1034.00<DTASOF>20260331</LEDGERBAL></STMTRS></STMTTRNRS>"
                   "</BANKMSGSRSV1></OFX>\n");
        // The cheque takes CHECKNUM as its reference and has no DTAVAIL, so no value date. The
        // credit's DTPOSTED carries a time that is dropped, DTAVAIL gives the value date, and NAME
        // and MEMO are joined by a space. FITID is never the reference, and LEDGERBAL yields no
        // line.
        QCOMPARE(texts(ReleveFichier::lireOfx(path)),
                 (QStringList{"05/03/2026;-250.000;;CHEQUE 7001;7001",
                              "14/03/2026;1284.000;15/03/2026;VIR RECU FACTURE 12;"}));
    }

    void camt()
    {
        const QByteArray camt(
            R"(<?xml version="1.0" encoding="UTF-8"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.02">
 <BkToCstmrStmt><Stmt><Id>1</Id>
  <Bal><Tp><CdOrPrtry><Cd>OPBD</Cd></CdOrPrtry></Tp><Amt Ccy="EUR">100.00</Amt></Bal>
  <Ntry>
   <Amt Ccy="EUR">45.50</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts>
   <BookgDt><Dt>2026-03-05</Dt></BookgDt><ValDt><Dt>2026-03-06</Dt></ValDt>
   <AcctSvcrRef>REF-1</AcctSvcrRef>
   <NtryDtls><TxDtls><RmtInf><Ustrd>Prélèvement</Ustrd><Ustrd>EDF mars</Ustrd></RmtInf></TxDtls></NtryDtls>
  </Ntry>
  <Ntry>
   <Amt Ccy="EUR">3500.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts>
   <BookgDt><DtTm>2026-03-14T09:30:00</DtTm></BookgDt>
   <AddtlNtryInf>VIREMENT CLIENT</AddtlNtryInf>
  </Ntry>
  <Ntry>
   <Amt Ccy="EUR">9.99</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>PDNG</Sts>
   <BookgDt><Dt>2026-03-20</Dt></BookgDt>
  </Ntry>
 </Stmt></BkToCstmrStmt>
</Document>
)");
        // DBIT negates 45.50, the two Ustrd parts are joined, and AcctSvcrRef is the reference.
        // The second entry's DtTm keeps only its date and AddtlNtryInf gives the label. The PDNG
        // entry is set aside under 16, the line where its Ntry opens, and the OPBD balance yields
        // no line.
        QCOMPARE(texts(ReleveFichier::lireCamt(camt)),
                 (QStringList{"05/03/2026;-45.500;06/03/2026;Prélèvement EDF mars;REF-1",
                              "14/03/2026;3500.000;;VIREMENT CLIENT;", "16 non comptabilisée par la banque"}));
        // Cut at 300 bytes, the XML is malformed, and the reading throws StoreError rather than
        // returning the entries read so far.
        QVERIFY_THROWS_EXCEPTION(StoreError, ReleveFichier::lireCamt(camt.left(300)));
    }

    void mt940()
    {
        const QByteArray mt940(":20:STARTUMS\r\n:25:10010010/1234567\r\n:28C:0\r\n:60F:C251230EUR1000,00\r\n"
                               ":61:2512311231D45,50NDDTNONREF//PR-77\r\n:86:105?00LASTSCHRIFT?20STROM DEZEMBER\r\n"
                               "?21KUNDE 4711\r\n"
                               ":61:2601021230CR1284,NTRFRG-12\r\n:86:VIREMENT CLIENT\r\n"
                               ":61:2601051R,00NTRF\r\n"
                               ":62F:C260105EUR2238,50\r\n-\r\n");
        QCOMPARE(texts(ReleveFichier::lireMt940(mt940)),
                 (QStringList{"31/12/2025;-45.500;31/12/2025;LASTSCHRIFT STROM DEZEMBER KUNDE 4711;PR-77",
                              "30/12/2025;1284.000;02/01/2026;VIREMENT CLIENT;RG-12", "10 mouvement :61: illisible"}));
    }
};

// QTEST_MAIN creates the application and runs each private slot, building _data rows first.
QTEST_MAIN(TestReleveFichier)
#include "tst_relevefichier.moc"
